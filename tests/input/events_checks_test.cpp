// Incidents, work zones and their cross-checks on the network of
// event_fixture.h, and the opposing approach of each link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Prepares a model for the incident and work zone readers. The counts are set before build_network
// because it sizes the event arrays from them. Tests call incidents() first and zones() second:
// the cross-checks between incidents, zones, signs and ramp meters run inside input_work_zones and
// need the earlier data in place.
struct Events {
  TestModel t;
  Model& m = t.m();
  Events(int incidents, int zones, int ramps = 0, int signs = 0) {
    m.NOOFINCIDENTS = incidents;
    m.NOOFWORKZONES = zones;
    m.NOOFRAMPS = ramps;
    m.NOOFVMS = signs;
    testing::open_logs(m);
    testing::build_network(m);
  }
  void incidents(const std::string& body) {
    // The "n" only fills record 1, which put_after_counts skips; the reader takes its count from
    // the constructor's argument. An empty body therefore suits a count of 0.
    testing::put_after_counts(t, INCIDENT_UNIT, "incident.dat", "n\n" + body);
    input_incidents(m);
  }
  void zones(const std::string& body) {
    testing::put_after_counts(t, WORKZONE_UNIT, "WorkZone.dat", "n\n" + body);
    input_work_zones(m);
  }
  // Flushes first, since the log is read back from disk.
  std::vector<std::string> log(const char* name) {
    m.units.flush_all();
    return t.dir.lines(name);
  }
};

// One warning as it stands in the log: a blank line, the link, the text, and a closing blank line.
// Two warnings in a row thus have two blank lines between them.
std::vector<std::string> block(const std::string& link_line, std::vector<std::string> text) {
  std::vector<std::string> b{"", link_line};
  b.insert(b.end(), text.begin(), text.end());
  b.push_back("");
  return b;
}
std::vector<std::string> cat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> r;
  for (auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

const std::vector<std::string> kBoth = {"Has a work zone and an incident specified",
                                        "simultaneously. The work zone will override the",
                                        "incident when both are active"};
const std::vector<std::string> kIncidents = {"Has multiple incidents specified on it",
                                             "The incident with the highest severity will govern",
                                             "when more than one incident is active"};

// Two incidents times two zones on link 1 give four pair warnings, although the second incident
// (30 to 40) starts only when the last zone has ended. The zones, 10 to 20 and 20 to 30, share
// just an end point, so the run goes on.
TEST(EventChecks, IncidentsWorkZonesAndTheirWarnings) {
  Events e(2, 2);
  // windows that only touch are no conflict; incidents are not compared by time
  e.incidents("10 20 5 25 0.5\n10 20 30 40 0.3\n");
  e.zones("10 20 10 20 0.5 30 1000\n10 20 20 30 0.25 25 900\n");
  EXPECT_EQ(e.m.INCIL(1), 1);
  EXPECT_EQ(e.m.INCIL(2), 1);
  EXPECT_FLOAT_EQ(e.m.INCI(2, 3), 0.3f);
  const WORKZONE_REC& z = e.m.WORKZONE(2);
  // Zones keep internal node numbers: external 10 and 20 are nodes 1 and 2.
  EXPECT_EQ(z.WZ_UNODE, 1);
  EXPECT_EQ(z.WZ_DNODE, 2);
  EXPECT_EQ(z.WZ_START, 20.0f);
  EXPECT_EQ(z.WZ_SPEEDLIMIT, 25);
  EXPECT_EQ(z.WZ_DISCHARGE, 900);
  const std::string link1 = free_line("Link", 10, "       ->", 20);
  // one block per incident and work zone pair, then one for the repeated incident link
  EXPECT_EQ(e.log("Warning.dat"),
            cat({block(link1, kBoth), block(link1, kBoth), block(link1, kBoth), block(link1, kBoth),
                 block(link1, kIncidents)}));
}

// The incidents lie on links 1, 2, 1, 2, 1, so four pairs share a link: 1-3, 1-5, 2-4 and 3-5.
// Three blocks are expected, because a link is left out only when the block just before named it;
// 10->20 is reported again once 20->10 has come between.
TEST(EventChecks, RepeatedLinksAreReportedUnlessJustReported) {
  Events e(5, 0, 0, 3);
  e.incidents("10 20 0 1 1\n20 10 0 1 1\n10 20 0 1 1\n20 10 0 1 1\n10 20 0 1 1\n");
  // The sign links are set directly, without a vms.dat. Signs 1 and 2 share link 3 (20->30) and
  // give the one sign warning; sign 3 stands alone on link 4.
  e.m.VMS(1, 1) = 3;
  e.m.VMS(2, 1) = 3;
  e.m.VMS(3, 1) = 4;
  e.zones("");
  const std::string a = free_line("Link", 10, "       ->", 20),
                    b = free_line("Link", 20, "       ->", 10);
  EXPECT_EQ(e.log("Warning.dat"),
            cat({block(a, kIncidents), block(b, kIncidents), block(a, kIncidents),
                 block(free_line("Link", 20, "       ->", 30),
                       {"Has multiple VMS signs specified on it",
                        "The mandatory detour VMS will always govern, followed",
                        "by the optional detour, and congestion warning",
                        "when more than one VMS is active",
                        "Speed advisory VMS can coexist with any other VMS"})}));
}

// The second index of MOVE counts the links leaving the end node, here node 20: 1 is 20->10, 3 is
// 20->40 and 4 is the connector. The opposing link is the reverse of the one the through movement
// enters, and OPP_LANE is its lane count: 3 for link 8, 2 for link 1.
TEST(EventChecks, OpposingApproaches) {
  Events e(0, 0);
  e.m.MOVE(1, 3) = 2;  // 10->20 through onto 20->40: opposed by 40->20
  e.m.MOVE(8, 1) = 2;  // 40->20 through onto 20->10: opposed by 10->20
  e.m.MOVE(6, 4) = 2;  // 30->20 through onto the connector, which has no reverse
  // No incidents are needed: input_incidents also fills the opposing approaches, so MOVE has to be
  // set before this call.
  e.incidents("");
  EXPECT_EQ(e.m.OPP_LINKP(1), 8);
  EXPECT_EQ(e.m.OPP_LANE(1), 3);
  EXPECT_EQ(e.m.OPP_LINKP(8), 1);
  EXPECT_EQ(e.m.OPP_LANE(8), 2);
  EXPECT_EQ(e.m.OPP_LINKP(6), 0);
  EXPECT_EQ(e.m.OPP_LANE(6), 0);
}

TEST(EventChecks, FatalPaths) {
  // Shared by the three rows whose zones overlap on one link: partly, completely, or from a common
  // start.
  const std::vector<std::string> zones_together = {
      "Multiple work zones were found active on same link",
      "Please review workzone.dat and adjust start and end",
      "times for the workzones specified on same link"};
  struct Row {
    const char* name;
    std::string incidents, zones;
    std::vector<std::string> log;
  };
  // Each filled body holds two records, and the bad one is mostly the second, so the number in the
  // message shows that the right record is named.
  const std::vector<Row> rows = {
      {"incident against the link's direction",
       "10 20 0 1 1\n40 30 0 1 1\n",
       "",
       {"INPUT ERROR : incident data file", "check the incident link",
        free_line("for incident number", 2)}},
      {"incident node out of range",
       "10 20 0 1 1\n10 -3 0 1 1\n",
       "",
       {"INPUT ERROR : incident data file", "check the incident link",
        free_line("for incident number", 2)}},
      {"zones overlap", "", "10 20 10 20 0.5 30 1000\n10 20 15 30 0.5 30 1000\n", zones_together},
      {"zones identical", "", "10 20 10 20 0.5 30 1000\n10 20 10 20 0.5 30 1000\n", zones_together},
      {"zones start together", "", "10 20 10 20 0.5 30 1000\n10 20 10 30 0.5 30 1000\n",
       zones_together},
      {"zone on no link",
       "",
       "10 20 10 20 0.5 30 1000\n40 30 10 20 0.5 30 1000\n",
       {free_line("INPUT ERROR : WorkZone.dat: no link", 40, "->", 30, "for work zone number", 2)}},
      // more than the whole link taken away; 1 itself closes the link
      {"zone takes more than the link",
       "",
       "10 20 10 20 1.0 30 1000\n20 30 10 20 1.01 30 1000\n",
       {free_line("INPUT ERROR : WorkZone.dat: capacity reduction", 1.01f,
                  "above 1 for work zone number", 2)}},
      // 10->20 has a free-flow adjustment of -5 mph: a 5 mph limit leaves it
      // standing, 6 mph leaves 1 mph
      {"zone leaves no free-flow speed",
       "",
       "20 30 10 20 0.5 0 1000\n10 20 10 20 0.5 6 1000\n",
       {free_line("INPUT ERROR : WorkZone.dat: speed limit", 0, "gives link", 20, "->", 30,
                  "a free-flow speed below 1 mph for work zone number", 1)}},
      {"zone speed limit below the adjustment",
       "",
       "10 20 10 20 0.5 6 1000\n10 20 30 40 0.5 5 1000\n",
       {free_line("INPUT ERROR : WorkZone.dat: speed limit", 5, "gives link", 10, "->", 20,
                  "a free-flow speed below 1 mph for work zone number", 2)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The counts must match the bodies: two records, or none for an empty text.
    Events e(row.incidents.empty() ? 0 : 2, row.zones.empty() ? 0 : 2);
    // One try covers both readers because an incident row stops in the first call and a zone row
    // in the second. With no stop, ADD_FAILURE records it and the log is still compared.
    try {
      e.incidents(row.incidents);
      e.zones(row.zones);
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped&) {
    }
    EXPECT_EQ(e.log("ErrorLog.dat"), row.log);
  }
}

// Meter 1 runs from 0 to 60 on link 6. A second one from 60 to 120 only touches it and is
// accepted; 30 to 90 overlaps and 0 to 60 coincides, and both stop the run.
TEST(EventChecks, RampMetersOnOneRampLink) {
  for (float second_start : {60.0f, 30.0f, 0.0f}) {
    SCOPED_TRACE(second_start);
    Events e(0, 0, 2);
    e.m.DETECTOR_RAMP(1) = e.m.DETECTOR_RAMP(2) = 6;
    e.m.RAMP_START(1) = 0;
    e.m.RAMP_END(1) = 60;
    e.m.RAMP_START(2) = second_start;
    e.m.RAMP_END(2) = second_start + 60;
    // Both files are empty; the meter check runs in zones() on the values set above.
    e.incidents("");
    if (second_start == 60.0f) {
      EXPECT_NO_THROW(e.zones(""));
      continue;
    }
    EXPECT_THROW(e.zones(""), RunStopped);
    // The blank lines around the message are part of the expected log.
    EXPECT_EQ(e.log("ErrorLog.dat"),
              (std::vector<std::string>{"", "Multiple ramp meters were found active on same link",
                                        "MERVALTON does not support multiple ramp meters",
                                        "Please review ramp.dat and delete multiple ramps", ""}));
  }
}

TEST(EventChecks, AnUnreadableIncidentIsAReadError) {
  Events e(1, 0);
  EXPECT_THROW(e.incidents("10 20 0 x 1\n"), RunStopped);  // line 1 holds the count
  EXPECT_EQ(e.log("ErrorLog.dat"),
            std::vector<std::string>{"Read error in incident.dat, line 2: expected two node "
                                     "numbers, start, end and severity"});
  EXPECT_THROW(e.incidents(""), RunStopped);
}

}  // namespace
}  // namespace mervalton
