// The events example read through the input with a signal plan file of the
// test's own, and look-ups by external node numbers, so that tests name
// nodes and links as the files do.
//
// The network (external numbers; every link is two-way except the
// generation links 1->10 and 50->40):
//
//            .-- 20 --.
//   1 -> 10 -|          |- 40 <- 50
//            '-- 30 --'
//
// Zone 1 ends at node 10, zone 2 at node 40: the destination connectors
// 10->900001 and 40->900002. Steps are 6 seconds (SIMINTERVAL 0.1).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/control.h"
#include "input/input.h"
#include "model/network_lookups.h"
#include "scenarios/events_fixture.h"

namespace mervalton::testing {

struct ControlRun {
  InputRun run{"events"};

  Model& m() { return run.m(); }

  // "control.dat" from its lines.
  void control(const std::vector<std::string>& lines) { run.write_lines("control.dat", lines); }

  // Reads the whole input (the first plan included); true when it ends
  // normally.
  bool read() { return read_events(run); }

  // The next plan, as the interval loop reads it.
  bool read_next_plan(int32_t plan) {
    m().CURSIGPLAN = plan;
    m().NOOFTWOWAYNODES = 0;
    try {
      READ_SIGNALS(m());
    } catch (const RunStopped& e) {
      run.stopped = e;
      m().units.flush_all();
      return false;
    }
    return true;
  }

  int32_t node(int32_t ext) { return m().IDNUM(ext); }
  int32_t link(int32_t a, int32_t b) {
    const int32_t l = GETFLINKFROMNODE(m(), node(a), node(b));
    EXPECT_NE(l, 0) << a << "->" << b;
    return l;
  }
  // The movement slot of b->c on link a->b.
  int32_t slot(int32_t a, int32_t b, int32_t c) {
    const int32_t from = link(a, b);
    const int32_t to = link(b, c);
    for (int32_t s = 1; s <= m().LLINK(from, 12); ++s)
      if (m().LLINK(from, s) == to) return s;
    ADD_FAILURE() << "no movement " << a << "->" << b << "->" << c;
    return 1;
  }
  // Node 10's and node 40's destination connectors.
  int32_t connector(int32_t at) { return at == 10 ? 900001 : 900002; }
};

// The plan of the events example: a fixed-time signal at 40 (cycle 60,
// offset 0): phase 1 for the roads from 20 and 30, phase 2 for the link
// from 50, each 26 s green and 4 s amber.
inline std::vector<std::string> events_plan_body() {
  return {"1 1 0 0",
          "10 1 0 0",
          "20 1 0 0",
          "30 1 0 0",
          "40 4 2 60",
          "50 1 0 0",
          "40 1 0 26 4 2 20 30 0 0",
          "20 40 1 0",
          "30 40 1 0",
          "40 2 0 26 4 1 50 0 0 0",
          "50 40 2 2 30 20"};
}

// A header for the given start minutes followed by the plan bodies.
inline std::vector<std::string> plan_file(const std::vector<std::string>& starts,
                                          const std::vector<std::vector<std::string>>& bodies) {
  std::vector<std::string> lines{std::to_string(starts.size())};
  std::string s;
  for (const auto& t : starts) s += (s.empty() ? "" : " ") + t;
  lines.push_back(s);
  for (const auto& b : bodies) lines.insert(lines.end(), b.begin(), b.end());
  return lines;
}

}  // namespace mervalton::testing
