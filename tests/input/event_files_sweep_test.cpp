// Bad event files never crash a reader: each file of a valid set is cut
// short at every line and has the first digit of every number spoiled in
// turn; every reading either ends normally or stops with a message (in
// the error log, or on the console for a read error). The checked build
// reports any access outside an array.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"
#include "model/record_lists.h"

namespace mervalton {
namespace {

using testing::TestModel;

struct Case {
  int unit;
  std::string name;
  std::string text;
  bool after_counts;  // record 1 belongs to the counts pass
};

// One valid set of files per reader, the counts that go with it, and the call.
struct Reader {
  const char* what;
  std::function<void(Model&)> counts;
  std::vector<Case> files;
  std::function<void(Model&)> call;
};

std::vector<Reader> readers() {
  return {
      {"ramps",
       [](Model& m) { m.NOOFRAMPS = 2; },
       {{RAMP_UNIT, "ramp.dat",
         "2 5\n7 40 20 2000 1500 30 20 0.5 0.2 0.5\n    1500   45.00\n8 40 20 900 100 10 20 0.5 "
         "0.2 0.5\n  6000.0  9000.0\n",
         true}},
       input_ramps},
      {"signs",
       [](Model& m) {
         m.NOOFVMS = 2;
         m.NOOFVSL = 1;
       },
       {{VMS_UNIT, "vms.dat", "2\n2 10 20 0 3 0.0 60.0\n20 30 40\n7 20 30 0 1 10 20\n", true},
        {VSL_UNIT, "vsl.dat", "1\n0 2\n10 5 0 1 0 0 10\n5 0 1 2 0 0 20\n", true}},
       input_message_signs},
      {"incidents",
       [](Model& m) {
         m.NOOFINCIDENTS = 2;
         m.NOOFWORKZONES = 1;
       },
       {{INCIDENT_UNIT, "incident.dat", "2\n10 20 5 25 0.5\n30 20 30 40 0.3\n", true},
        {WORKZONE_UNIT, "WorkZone.dat", "1\n10 20 10 20 0.5 30 1000\n", true}},
       [](Model& m) {
         input_incidents(m);
         input_work_zones(m);
       }},
      {"tolls",
       [](Model&) {},
       {{PRICING_UNIT, "pricing.dat",
         "1.0 2.0 3.0 12.0\n0.25 2\n1 10 20 2\n0 60 1 1.5\n30 90 3 0.5\n2 20 30 1\n0 120 2 1.0\n",
         false}},
       input_tolls},
      {"weather",
       [](Model& m) { m.WEATHERFLAG = 1; },
       {{WAF_UNIT, "WAF.dat",
         [] {
           std::string s;
           for (int k = 1; k <= 18; ++k) s += std::to_string(k) + " 1 0 0 0 0 0\n";
           return s;
         }(),
         false},
        {WEATHER_UNIT, "weather.dat",
         "2\n10 0 0 0 60\n5 0.5 0 60 120\n1\n1 10 20 2\n0 30 8 0.1 0\n30 60 6 0.2 0\n", false}},
       input_snow_weather},
      {"snow",
       [](Model&) {},
       {{SNOW_ACCU_FACTOR_UNIT, "SnowAccuFactor.dat", "2 1\n1.0 0.9 0.8\n3.0 0.5 0.4\n", false},
        {SNOWPLOW_ROUTES_UNIT, "SnowplowRoutes.dat", "1 1\n", false},
        {LINK_TO_BE_SERVED_UNIT, "LinkToBeServed.dat", "2 2\n1 3\n6 8\n", false}},
       [](Model& m) {
         input_snow_switch(m);
         input_snow_weather(m);
       }},
      {"lane use",
       [](Model& m) { m.REVLANEFLAG = m.SHOULDERFLAG = m.PREDICTFLAG = m.SHFLAG = 1; },
       {{REVERSIBLE_LANE_UNIT, "ReversibleLane.dat", "     3\n     1\n     0\n     2\n", false},
        {SHOULDER_UNIT, "shoulder.dat", "2 3\n0 30\n60 90\n120 150\n", false},
        {PREDICT_UNIT, "predict.dat", "5\n12\n30\n", false},
        {LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat", "1.5\n0.5\n2\n3 0\n6 1\n", false}},
       [](Model& m) {
         input_lane_use(m);
         input_speed_harmonisation_links(m);
       }},
  };
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < s.size()) {
    size_t e = s.find('\n', p);
    out.push_back(s.substr(p, e - p));
    p = e + 1;
  }
  return out;
}
std::string join(const std::vector<std::string>& l, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && i < l.size(); ++i) s += l[i] + "\n";
  return s;
}

// Runs one reader with one file replaced; false when it crashed the
// expectations (a stop without any message).
void run_with(const Reader& r, size_t file, const std::string& text, const std::string& what) {
  TestModel t;
  Model& m = t.m();
  r.counts(m);
  testing::open_logs(m);
  testing::build_network(m);
  for (size_t f = 0; f < r.files.size(); ++f) {
    const Case& c = r.files[f];
    const std::string body = f == file ? text : c.text;
    if (c.after_counts && f == file && split(c.text).size() > 0 && split(body).empty()) {
      testing::put_file(t, c.unit, c.name, body);  // nothing for the counts pass to take
    } else if (c.after_counts) {
      testing::put_after_counts(t, c.unit, c.name, body);
    } else {
      testing::put_file(t, c.unit, c.name, body);
    }
  }
  try {
    r.call(m);
  } catch (const RunStopped&) {
    m.units.flush_all();
    EXPECT_FALSE(t.dir.lines("ErrorLog.dat").empty()) << what;
  }
}

TEST(EventFilesSweep, CutShortAtEveryLineAndEveryNumberSpoiled) {
  for (const Reader& r : readers()) {
    for (size_t f = 0; f < r.files.size(); ++f) {
      const auto lines = split(r.files[f].text);
      const size_t first = r.files[f].after_counts ? 1 : 0;
      for (size_t kept = first; kept < lines.size(); ++kept)
        run_with(r, f, join(lines, kept),
                 std::string(r.what) + " " + r.files[f].name + " cut to " + std::to_string(kept));
      for (size_t line = first; line < lines.size(); ++line) {
        for (size_t pos = 0; pos < lines[line].size(); ++pos) {
          const std::string& l = lines[line];
          const bool digit = l[pos] >= '0' && l[pos] <= '9';
          const bool starts = pos == 0 || l[pos - 1] == ' ';
          if (!digit || !starts) continue;
          auto spoiled = lines;
          spoiled[line][pos] = 'x';
          run_with(r, f, join(spoiled, spoiled.size()),
                   std::string(r.what) + " " + r.files[f].name + " line " +
                       std::to_string(line + 1) + " col " + std::to_string(pos + 1));
        }
      }
    }
  }
}

}  // namespace
}  // namespace mervalton
