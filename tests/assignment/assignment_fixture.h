// A model with the counts and link tables the assignment storage reads, the
// error log open, and a console that answers every pause.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assignment/assignment.h"
#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton::testing {

struct AssignmentModel : TestModel {
  AssignmentModel() {
    m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  }
  // Every allocation of the named arrays is recorded, in order; the one
  // named in fail_at is made to fail.
  void record_allocations(std::string fail_at = "") {
    m().fail_allocation = [this, fail_at](std::string_view name) {
      made.emplace_back(name);
      return name == fail_at;
    };
  }
  std::vector<std::string> error_log() {
    m().units.close(Units::ERROR_LOG);
    return dir.lines("ErrorLog.dat");
  }
  std::vector<std::string> made;
};

// The cost tables every iterative run makes, then those of system-optimal
// users, in their order of creation.
inline const std::vector<std::string> kAveragedCosts = {
    "TRAVELTIME", "TRAVELPENALTY", "MOVETURNMG",  "OPENALTYMG",
    "DIFFMG",     "PENALTYMG",     "PENALTYENTRY"};
// Without a system-optimal class the averaged movement penalties and the
// marginal penalties are not made: only the system-optimal search reads them.
inline const std::vector<std::string> kUserOnlyCosts = {"TRAVELTIME", "TRAVELPENALTY", "MOVETURNMG",
                                                        "DIFFMG", "PENALTYENTRY"};
inline const std::vector<std::string> kPerStepCosts = {
    "MOVETURNMG_SIM", "TRAVELTIME_SIM", "OPENALTYMG_SIM", "DIFFMG_SIM", "PENALTYENTRY_SIM"};

inline std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace mervalton::testing
