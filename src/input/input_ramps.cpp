// Metered on-ramps: the freeway detector and the ramp link of each meter,
// its feedback parameters and its metering window. Links are kept as their
// "network.dat" positions, since this is read before the links are ordered.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

void read_ramp_records(Model& m, UnitFile& f, int32_t r) {
  static const FixedLayout window("(2F8.2)");
  if (f.at_eof()) ERREADEOF(m, "ramp.dat");
  {
    FreeRead rd(f);
    for (int32_t c = 1; c <= 7; ++c) rd >> m.DETECTOR(r, c);
    for (int32_t c = 1; c <= 3; ++c) rd >> m.RAMP_PAR(r, c);
    if (rd.end() != ReadStatus::Ok) STOP_RUN(m, "Error when reading ramp.dat");
  }
  // The detector's downstream node has its own form of the message.
  for (int32_t c : {2, 3, 6, 7}) {
    const int32_t n = m.DETECTOR(r, c);
    const int32_t internal = internal_node(m, n);
    if (internal <= 0) {
      STOP_RUN(m, c == 3 ? "INPUT ERROR: RAMP.DAT " : "INPUT ERROR: RAMP.DAT",
               free_line("node", n, "   does not exist in network.dat"));
    }
    m.DETECTOR(r, c) = internal;
  }
  // Edges are distances from the downstream end, so edge 1 lies upstream.
  const int64_t len = int64_t{m.DETECTOR(r, 4)} - int64_t{m.DETECTOR(r, 5)};
  m.DETECTOR_LENGTH(r) = static_cast<float>(len);
  if (len <= 0) {
    STOP_RUN(m, "INPUT ERROR : Ramp metering data", "detector length is less than zero",
             "The detector location for edge 1 must be", "greater than that for edge 2",
             "Please check the input file");
  }
  FixedRead rb(f, window);
  rb >> m.RAMP_START(r) >> m.RAMP_END(r);
}

void find_ramp_links(Model& m, int32_t r) {
  for (int32_t j = 1; j <= m.NOOFARCS; ++j) {
    if (m.DETECTOR(r, 2) == m.IUNOD(j) && m.DETECTOR(r, 3) == m.IDNOD(j)) {
      m.LINK_DETECTOR(j) = r;
      m.DET_LINK(r) = j;
    }
    if (m.DETECTOR(r, 6) == m.IUNOD(j) && m.DETECTOR(r, 7) == m.IDNOD(j)) m.DETECTOR_RAMP(r) = j;
  }
  if (m.DET_LINK(r) == 0) {
    STOP_RUN(m, "INPUT ERROR!: ramp.dat input file",
             free_line("Check the detector link \t\t\t\t\tfor metered ramp number", r),
             free_line("Link", m.NODENUM(m.DETECTOR(r, 2)), "   -->", m.NODENUM(m.DETECTOR(r, 3)),
                       "    does not exist in network.dat"));
  }
  if (m.DETECTOR_RAMP(r) == m.DET_LINK(r)) {
    STOP_RUN(m, "INPUT ERROR!: RAMP.DAT",
             "The freeway detector link and \t\t\tramp link are the same");
  }
  const float length_ft = m.S(m.DET_LINK(r)) * 5280.0f;
  if (static_cast<float>(m.DETECTOR(r, 4)) > length_ft ||
      static_cast<float>(m.DETECTOR(r, 5)) > length_ft) {
    STOP_RUN(m, "INPUT ERROR: Ramp metering data", "Location of detectors are out of range",
             "The value entered is larger than the length of the",
             free_line("freeway link", m.NODENUM(m.DETECTOR(r, 2)), "   -->",
                       m.NODENUM(m.DETECTOR(r, 3))),
             free_line("Which is", length_ft, "feet"));
  }
  if (m.DETECTOR_RAMP(r) == 0) {
    STOP_RUN(m, "INPUT ERROR!: ramp.dat input file",
             free_line("Check the ramp link for metered ramp number", r),
             free_line("Ramp", m.NODENUM(m.DETECTOR(r, 6)), "   -->", m.NODENUM(m.DETECTOR(r, 7)),
                       "    does not exist in network.dat"));
  }
}

}  // namespace

void check_ramp_metering_period(Model& m) {
  if (m.NOOFRAMPS <= 0) return;
  // The loop meters every RAMPUPDATEMIN minutes counted in whole intervals
  // per minute; a period of no interval would never come round.
  if (m.RAMPUPDATEMIN < 1)
    STOP_RUN(m, "INPUT ERROR : Ramp metering data",
             free_line("The metering period must be at least 1 minute; it is", m.RAMPUPDATEMIN));
  if (NINT(1.0f / m.SIMINTERVAL) < 1)
    STOP_RUN(m, "INPUT ERROR : Ramp metering data",
             free_line("Ramps are metered in whole minutes; the simulation interval"),
             free_line("must be at most 120 seconds; it is", NINT(m.SIMINTERVAL * 60.0f)));
}

void build_detector_ramp_lists(Model& m) {
  const int32_t links = std::max<int32_t>(m.NOOFARCS_FILE, 0);
  m.detector_ramp_start.assign(static_cast<size_t>(links) + 2, 0);
  m.detector_ramps.clear();
  if (m.NOOFRAMPS < 1 || !m.DET_LINK.allocated()) return;
  std::vector<int32_t> count(static_cast<size_t>(links) + 2, 0);
  for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) {
    const int32_t p = m.DET_LINK(r);
    if (p >= 1 && p <= links) ++count[static_cast<size_t>(p)];
  }
  for (int32_t p = 1; p <= links + 1; ++p)
    m.detector_ramp_start[static_cast<size_t>(p)] =
        m.detector_ramp_start[static_cast<size_t>(p) - 1] + count[static_cast<size_t>(p) - 1];
  m.detector_ramps.resize(static_cast<size_t>(m.detector_ramp_start.back()));
  std::vector<int32_t> next(m.detector_ramp_start.begin(), m.detector_ramp_start.end());
  for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) {
    const int32_t p = m.DET_LINK(r);
    if (p >= 1 && p <= links) m.detector_ramps[static_cast<size_t>(next[p]++)] = r;
  }
}

void input_ramps(Model& m) {
  UnitFile& f = m.units.at(RAMP_UNIT);
  // Every ramp is read and checked before any link is searched.
  for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) read_ramp_records(m, f, r);
  for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) find_ramp_links(m, r);
  // Several meters may watch one freeway link; each needs its occupancy.
  build_detector_ramp_lists(m);
}

}  // namespace mervalton
