// Lane-use, prediction and speed-harmonisation inputs, each switched on by
// the presence of its file: the reversible-lane counts, the shoulder-lane
// schedule, the period of the predictive travel times and the links of the
// speed harmonisation.
#include <cstdint>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_optional_files.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"
#include "model/model.h"

namespace mervalton {

namespace {

void read_reversible_lanes(Model& m) {
  static const FixedLayout count("(I6)");
  UnitFile& f = optional_input_from_start(m, REVERSIBLE_LANE_UNIT, "ReversibleLane.dat");
  // A count that cannot be read keeps its earlier value.
  for (int32_t* v :
       {&m.NOOFREVLINKS_IN, &m.NOOFREVSIGNS_IN, &m.NOOFREVLINKS_OUT, &m.NOOFREVSIGNS_OUT}) {
    FixedRead rd(f, count);
    rd >> *v;
  }
  keep_or_allocate(m, m.LINKS_FOR_INBOUND, "LINKS_FOR_INBOUND",
                   "links_for_Inbound error - insufficient memory", {ext(m.NOOFREVLINKS_IN)},
                   "ReversibleLane.dat");
  m.LINKS_FOR_INBOUND.fill(0);
  keep_or_allocate(m, m.LINKS_FOR_OUTBOUND, "LINKS_FOR_OUTBOUND",
                   "links_for_Outbound error - insufficient memory", {ext(m.NOOFREVLINKS_OUT)},
                   "ReversibleLane.dat");
  m.LINKS_FOR_OUTBOUND.fill(0);
}

void read_shoulder(Model& m) {
  UnitFile& f = optional_input_from_start(m, SHOULDER_UNIT, "shoulder.dat");
  read_or_warn(m, f, ReadField{"the number of shoulder signs", m.NOOFSHOULDERSIGNS},
               ReadField{"the number of shoulder-lane windows", m.NOOFSHOULDERLINKS});
  // The schedule rewrites the windows of the first signs of "vms.dat";
  // without signs it never runs.
  if (m.NOOFVMS >= 1 && m.NOOFSHOULDERSIGNS > m.NOOFVMS) {
    STOP_RUN(m, free_line("INPUT ERROR : shoulder.dat names", m.NOOFSHOULDERSIGNS,
                          "shoulder signs, more than the", m.NOOFVMS, "signs of vms.dat"));
  }
  keep_or_allocate(m, m.SE_SHLANE, "SE_SHLANE", "allocate se_shlane error - insufficient memory",
                   {ext(m.NOOFSHOULDERLINKS), Dim{1, 2}}, "shoulder.dat");
  for (int32_t q = 1; q <= m.NOOFSHOULDERLINKS; ++q) {
    FreeRead rd(f);
    rd >> m.SE_SHLANE(q, 1) >> m.SE_SHLANE(q, 2);
    rd.end_or_stop(m, "start and end of a shoulder-lane window");
  }
}

template <class T>
void read_first_value(Model& m, UnitFile& f, T& v, const char* what) {
  FreeRead rd(f);
  rd >> v;
  rd.end_or_stop(m, what);
}

void read_predict(Model& m) {
  UnitFile& f = optional_input_from_start(m, PREDICT_UNIT, "predict.dat");
  read_first_value(m, f, m.PREDICT_STEP, "the prediction step in minutes");
  read_first_value(m, f, m.PREDICT_NOOFINT, "the number of prediction intervals");
  read_first_value(m, f, m.PREDICT_OFFSET, "the prediction offset in minutes");
  // The interval loop reads the predictions every PREDICT_STEP minutes.
  if (m.PREDICT_STEP < 1) {
    STOP_RUN(m, free_line(
                    "INPUT ERROR : predict.dat: the prediction step must be at least 1 minute, not",
                    m.PREDICT_STEP));
  }
}

}  // namespace

void input_lane_use(Model& m) {
  if (m.REVLANEFLAG == 1) read_reversible_lanes(m);
  if (m.SHOULDERFLAG == 1) read_shoulder(m);
  if (m.PREDICTFLAG == 1) read_predict(m);
}

void input_speed_harmonisation_links(Model& m) {
  if (m.SHFLAG != 1) return;
  UnitFile& f = optional_input_from_start(m, LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat");
  read_first_value(m, f, m.SH_TIMEMARGIN, "the time margin in minutes");
  read_first_value(m, f, m.SH_DISTANCE, "the distance in miles");
  read_first_value(m, f, m.NOOFSHLINKS, "the number of links");
  keep_or_allocate(m, m.LINKS_FOR_SH, "LINKS_FOR_SH", "links_for_SH error - insufficient memory",
                   {ext(m.NOOFSHLINKS), Dim{1, 2}}, "Linkforobs_SH.dat");
  m.LINKS_FOR_SH.fill(0);
  for (int32_t r = 1; r <= m.NOOFSHLINKS; ++r) {
    {
      FreeRead rd(f);
      rd >> m.LINKS_FOR_SH(r, 1) >> m.LINKS_FOR_SH(r, 2);
      rd.end_or_stop(m, "a link number and a chain-break flag");
    }
    // The speed harmonisation indexes the link arrays with these numbers.
    if (m.LINKS_FOR_SH(r, 1) < 1 || m.LINKS_FOR_SH(r, 1) > m.NOOFARCS) {
      STOP_RUN(m, free_line("INPUT ERROR : Linkforobs_SH.dat line", r + 3, ": link",
                            m.LINKS_FOR_SH(r, 1), "does not exist"));
    }
  }
}

}  // namespace mervalton
