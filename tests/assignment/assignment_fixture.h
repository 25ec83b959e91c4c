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

}  // namespace mervalton::testing
