// A small prepared network for the event readers, and helpers that put an
// input file on its unit the way the run driver and the counts pass leave it.
//
//   external nodes 10, 20, 30, 40; virtual destination 900001 of zone 1,
//   whose destination node is 20.  Links in their final order:
//     1: 10->20   2: 20->10   3: 20->30   4: 20->40
//     5: 20->900001 (destination connector, type 99)
//     6: 30->20 (generation link of zone 1)   7: 30->40 (no reverse)
//     8: 40->20 (freeway, type 1, 3 lanes)
//   All other links are type 5 with 2 lanes and 0.5 miles long.
#pragma once

#include <string>

#include "core/free_format.h"
#include "model/model.h"
#include "model/storage.h"
#include "test_support.h"
#include "tiny_network.h"

namespace mervalton::testing {

inline void open_logs(Model& m) {
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
}

// Writes an input file and connects it to its unit at its first record.
inline void put_file(TestModel& t, int unit, const std::string& name, const std::string& text) {
  t.dir.write(name, text);
  t.m().units.close(unit);
  ASSERT_TRUE(t.m().units.open(unit, name, OpenStatus::Old, UnitUse::Input));
}

// The same, with record 1 already read by the counts pass.
inline void put_after_counts(TestModel& t, int unit, const std::string& name,
                             const std::string& text) {
  put_file(t, unit, name, text);
  FreeRead skip(t.m().units.at(unit));
}

// Allocates what the readers use, with the extents and initial values of
// the storage tables (the event arrays from the counts the test has set),
// and fills the network drawn above.
inline void build_network(Model& m) {
  // 10, 20, 30, 40 and the virtual destination; links of type 5, two
  // lanes and half a mile but the connector and the freeway.
  const TinyNetwork net{.nodes = 5,
                        .links = {{1, 2, 5, 0.5f, 2},
                                  {2, 1, 5, 0.5f, 2},
                                  {2, 3, 5, 0.5f, 2},
                                  {2, 4, 5, 0.5f, 2},
                                  {2, 5, 99, 0.5f, 2},
                                  {3, 2, 5, 0.5f, 2},
                                  {3, 4, 5, 0.5f, 2},
                                  {4, 2, 1, 0.5f, 3}},
                        .external = {10, 20, 30, 40, 900001}};
  m.ITERATION = 0;
  m.NOOFZONES = 1;
  m.NOOFDEST = m.NOOFDEST_KSP = 1;
  set_network_counts(m, net);
  m.NOOFNODES_FILE = 4;
  m.NOOFARCS_FILE = 7;
  const int32_t a = m.NOOFARCS, n = m.NOOFNODES;
  allocate_topology(m);
  ASSERT_TRUE(m.IDNUM.allocate(999999));
  ASSERT_TRUE(m.ICONZONE.allocate(n, 4));
  ASSERT_TRUE(m.NLANES.allocate(a) && m.S.allocate(a) && m.SPEEDLIMIT.allocate(a) &&
              m.VFADJUST.allocate(a));
  ASSERT_TRUE(m.MOVE.allocate(a, 12) && m.MOVEIN.allocate(a, 12) && m.UTURNFLAG.allocate(a));
  ASSERT_TRUE(m.GEOPREVENTFOR.allocate(a, 11) && m.GEOPREVENTBACK.allocate(a, 11));
  m.GEOPREVENTFOR.fill(1);
  m.GEOPREVENTBACK.fill(1);
  ASSERT_TRUE(m.OPP_LINKP.allocate(a) && m.OPP_LANE.allocate(a) && m.LINK_DETECTOR.allocate(a));
  ASSERT_TRUE(m.CONNOINZONE.allocate(1, 1000) && m.NOOFCONSPERZONE.allocate(1) &&
              m.MASTERDEST.allocate(1) && m.DESTINATION.allocate(1) &&
              m.NOOFGENLINKSPERZONE.allocate(1) && m.LINKNOINZONE.allocate(1, 1000));
  // event arrays: one row when a feature is absent
  const auto rows = [](int32_t c) { return rows_or_one(c); };
  ASSERT_TRUE(
      m.DETECTOR.allocate(rows(m.NOOFRAMPS), 7) && m.RAMP_PAR.allocate(rows(m.NOOFRAMPS), 3) &&
      m.RAMP_START.allocate(rows(m.NOOFRAMPS)) && m.RAMP_END.allocate(rows(m.NOOFRAMPS)) &&
      m.DETECTOR_LENGTH.allocate(rows(m.NOOFRAMPS)) &&
      m.DETECTOR_RAMP.allocate(rows(m.NOOFRAMPS)) && m.DET_LINK.allocate(rows(m.NOOFRAMPS)));
  const int32_t signs = m.NOOFVMS + m.NOOFREVVMS;
  ASSERT_TRUE(m.VMSTYPE.allocate(rows(signs)) && m.VMS_START.allocate(rows(signs)) &&
              m.VMS_END.allocate(rows(signs)) && m.VMS.allocate(rows(signs), 4) &&
              m.VMSTYPETWOPATH.allocate(rows(m.NOOFVMS), 100));
  if (m.NOOFVSL >= 1) {
    ASSERT_TRUE(m.VSL_NUM_LINE.allocate(m.NOOFVSL));
    for (auto* t :
         {&m.VSL_V_U, &m.VSL_V_L, &m.VSL_R_L, &m.VSL_R_U, &m.VSL_S_L, &m.VSL_S_U, &m.VSL_SPEED})
      ASSERT_TRUE(t->allocate(m.NOOFVSL, 10));
  }
  ASSERT_TRUE(m.INCI.allocate(rows(m.NOOFINCIDENTS), m.NOOFINCIDENTS >= 1 ? 4 : 3) &&
              m.INCIL.allocate(rows(m.NOOFINCIDENTS)) &&
              m.WORKZONE.allocate(rows(m.NOOFWORKZONES)));
  ASSERT_TRUE(m.STOPCAP4W.allocate(m.STOPCAP4W_ROWS, m.STOPCAP4W_COLS) &&
              m.STOPCAP2WIND.allocate(m.STOPCAP2W_ROWS) &&
              m.STOPCAP2W.allocate(m.STOPCAP2W_ROWS, m.STOPCAP2W_COLS) &&
              m.YIELDCAPIND.allocate(m.YIELDCAP_ROWS) &&
              m.YIELDCAP.allocate(m.YIELDCAP_ROWS, m.YIELDCAP_COLS));

  m.SPEEDLIMIT.fill(45);
  m.VFADJUST(1) = -5;  // 10->20 runs at 40 mph free
  m.CONNOINZONE(1, 1) = 20;
  m.NOOFCONSPERZONE(1) = 1;
  m.MASTERDEST(1) = 1;
  m.DESTINATION(1) = 5;
  m.ICONZONE(2, 1) = 1;
  m.ICONZONE(2, 2) = 1;
  m.NOOFGENLINKSPERZONE(1) = 1;
  m.LINKNOINZONE(1, 1) = 6;
  lay_out_network(m, net);
  for (int32_t l = 1; l <= 8; ++l) {
    m.MOVE(l, 12) = static_cast<int8_t>(m.LLINK(l, 12));
    m.MOVEIN(l, 12) = static_cast<int8_t>(m.INLINK(l, 12));
  }
}

// Error-log lines of a fatal read-free stop, as a test expects them.
inline std::string eof_line(const std::string& name) {
  std::string padded = name;
  padded.resize(20, ' ');
  return free_line(padded);
}

}  // namespace mervalton::testing
