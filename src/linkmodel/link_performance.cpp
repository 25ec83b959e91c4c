// The end of every step: the entry-queue time of each link, the link time
// series averaged over their periods, the midpoint volumes and the status
// blocks a front end reads; then the per-step outflow counts start again.
#include <algorithm>

#include "core/alloc.h"
#include "core/number_format.h"
#include "events/events.h"
#include "linkmodel/linkmodel.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

// The row buffer lives as long as the run's link count.
void make_row_buffer(Model& m) {
  if (m.TMPARR2.allocated() && m.TMPARR2.size(1) == std::max(m.NOOFARCS, 0)) return;
  m.TMPARR2.deallocate();
  ALLOC(m, m.TMPARR2, "allocate tmparr2 error - insufficient memory", ext(m.NOOFARCS), 0.0f);
}

// Puts value(l) of every link of "network.dat" at its file position and
// writes the block.
template <class F>
void write_block(Model& m, int unit, int32_t i, int width, F value) {
  m.TMPARR2.fill(0.0f);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    if (!is_connector(m.LINK_IDEN(l))) m.TMPARR2(m.ORIGINLINKINDEX(l)) = value(l);
  write_link_block(m, unit, i, m.TMPARR2, width);
}

float& series_sum(Model& m, int k, int32_t l) {
  switch (k) {
    case 1:
      return m.TMP30(l);
    case 2:
      return m.TMP31(l);
    case 3:
      return m.TMP32(l);
    case 4:
      return m.TMP33(l);
    case 5:
      return m.TMP34(l);
    case 6:
      return m.TMP35(l);
    case 7:
      return m.TMP36(l);
    case 8:
      return m.TMP37(l);
    case 9:
      return m.TMP38(l);
    default:
      return m.TMP39(l);
  }
}

float series_quantity(const Model& m, int k, int32_t l) {
  switch (k) {
    case 1:
      return static_cast<float>(m.VLG(l));
    case 2:
      return static_cast<float>(m.VOLUME(l));
    case 3:
      return static_cast<float>(m.VEHICLE_QUEUE(l));
    case 4:
      return m.V(l);
    case 5:
      return m.C(l);
    case 6:
      return m.VTMP(l);
    case 7:
      return m.CTMP(l);
    case 8:
      return static_cast<float>(m.OUTLEFT(l));
    case 9:
      return static_cast<float>(m.GREEN(l, 2));
    default:
      return static_cast<float>(m.OUTFLOW(l));
  }
}

void averaged_series(Model& m, int32_t i) {
  for (int k = 1; k <= 10; ++k) {
    if (m.OUTSWITCH(k) != 1) continue;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) series_sum(m, k, l) += series_quantity(m, k, l);
    if (m.OUTPERIOD(k) < 1 || i % m.OUTPERIOD(k) != 0) continue;
    const float period = static_cast<float>(m.OUTPERIOD(k));
    // Speeds are summed in miles per minute and written in miles per hour.
    const bool speed = k == 4 || k == 6;
    make_row_buffer(m);
    write_block(m, FIRST_LINK_SERIES_UNIT + k - 1, i, 8, [&](int32_t l) {
      const float mean = series_sum(m, k, l) / period;
      return speed ? mean * 60.0f : mean;
    });
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) series_sum(m, k, l) = 0.0f;
  }
}

bool speed_advisory_active(const Model& m, float t) {
  for (int32_t s = 1; s <= m.NOOFVMS; ++s)
    if (m.VMSTYPE(s) == VMSTYPE_SPEEDADVISORY && vms_active(m, s, t)) return true;
  return false;
}

void status_blocks(Model& m, int32_t i, float t) {
  write_block(m, QUEUERATIO_UNIT, i, 8, [&](int32_t l) {
    // A link without usable length is full as soon as anything queues on it.
    if (m.XL(l) <= 0.0f) return m.VEHICLE_QUEUE_PCE(l) > 0.0f ? 1.0f : 0.0f;
    const float r = m.VEHICLE_QUEUE_PCE(l) * m.QVEHLENGTH / 5280.0f / m.XL(l);
    return r >= 1.0f ? 1.0f : r;
  });
  write_block(m, DENSITY_UNIT, i, 8, [&](int32_t l) {
    const float q = m.XL(l) / (static_cast<float>(m.NLANES(l)) * m.S(l));
    if (!(q > 0.1f)) return 0.0f;
    const float d = m.PARTOTAL(l) / m.XL(l);
    return d > 250.0f ? 250.0f : d;
  });
  // While a speed-advisory sign is on, its own speed block stands in.
  if (!speed_advisory_active(m, t)) write_speed_block(m, i);
}

}  // namespace

void write_speed_block(Model& m, int32_t n) {
  make_row_buffer(m);
  write_block(m, SPEED_UNIT, n, 8, [&](int32_t l) { return m.V(l) * 60.0f; });
}

namespace {

// The values of a block, ten to a line, into the buffer at `at`; returns
// the end. The widths the files use have their own field writers.
template <class Put>
char* put_block_values(char* at, const FArray<float, 1>& values, int32_t n, int width, Put put) {
  for (int32_t p = 1; p <= n; ++p) {
    put(at, values(p));
    at += width;
    if (p % 10 == 0 || p == n) *at++ = '\n';
  }
  return at;
}

}  // namespace

// The block is formed whole in one buffer and reaches the file in one
// write: a line feed, the clock line, the value lines, a line feed.
void write_link_block(Model& m, int unit, int32_t i, const FArray<float, 1>& values, int width) {
  std::string& s = m.block_line;
  UnitFile& f = m.units.at(unit);
  const int32_t n = std::max(m.NOOFARCS_FILE, 0);
  const int32_t value_lines = (n + 9) / 10;
  s.resize(1 + 9 + static_cast<size_t>(n) * static_cast<size_t>(std::max(width, 0)) +
           static_cast<size_t>(value_lines) + 1);
  char* at = s.data();
  *at++ = '\n';
  put_fixed(at, static_cast<float>(i) * m.SIMINTERVAL, 8, 1);
  at += 8;
  *at++ = '\n';
  if (width == 8) {
    at =
        put_block_values(at, values, n, 8, [](char* f8, float x) { put_fixed_sized<8, 2>(f8, x); });
  } else if (width == 10) {
    at = put_block_values(at, values, n, 10,
                          [](char* f10, float x) { put_fixed_sized<10, 2>(f10, x); });
  } else {
    at = put_block_values(at, values, n, width,
                          [width](char* fw, float x) { put_fixed(fw, x, width, 2); });
  }
  *at++ = '\n';
  f.write_lines(std::string_view(s.data(), static_cast<size_t>(at - s.data())), 3 + value_lines);
}

void LINK_PERFORMANCE(Model& m, int32_t i, float t0, float t1) {
  note_call(m, "LINK_PERFORMANCE", i, t0, t1);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    m.LINK_ENTRY_TIME(l) =
        m.ENTRYRATE(l) > 0.0f ? static_cast<float>(m.NTRYQ(l)) / m.ENTRYRATE(l) : 99.0f;
  averaged_series(m, i);
  if (m.OUTSWITCH(11) == 1 && m.OUTPERIOD(11) >= 1 && i % m.OUTPERIOD(11) == 0) {
    make_row_buffer(m);
    write_block(m, ACCUVOL_UNIT, i, 10,
                [&](int32_t l) { return static_cast<float>(m.ACCUVOL(l)); });
  }
  if (m.OUTPERIOD(10) >= 1 && i % m.OUTPERIOD(10) == 0) {
    make_row_buffer(m);
    write_block(m, LINKVOLUME_UNIT, i, 10,
                [&](int32_t l) { return static_cast<float>(m.LINKVOLUME(l)); });
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.LINKVOLUME(l) = 0;
  }
  if (m.GUISTATPERIOD >= 1 && i % m.GUISTATPERIOD == 0) {
    make_row_buffer(m);
    status_blocks(m, i, t0);
  }
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    m.OUTFLOW(l) = 0;
    m.OUTLEFT(l) = 0;
  }
}

}  // namespace mervalton
