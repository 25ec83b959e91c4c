// Vehicle numbers for generated vehicles and buses. Nothing gives an index
// back in the program as used, so indices come out as 1, 2, 3, ... over
// the whole program, and the capacity is the extent of the vehicle arrays.
#include "model/vehicle_index.h"

#include <string>

#include "core/free_format.h"
#include "core/memory_check.h"
#include "core/run_stop.h"
#include "model/model.h"

namespace mervalton {

namespace {
constexpr const char* pause_prompt = "Press Enter to continue";

bool in_use(const Model& m, int32_t index) {
  return m.VIA_ARRAY.contains(index) && m.VIA_ARRAY(index) == 1;
}
}  // namespace

void VIA_ARRAY_SETUP(Model& m, int32_t capacity) {
  const bool injected = m.fail_allocation && m.fail_allocation("VIA_ARRAY");
  if (injected || !fits_in_memory(m, bytes_of(capacity, sizeof(int8_t))) ||
      !m.VIA_ARRAY.allocate(ext(capacity)))
    STOP_RUN(m, free_line("allocate VIA_Array vectorerror"));
  m.VIA_ARRAY.set_name("VIA_ARRAY");
  m.VIA_ARRAY.fill(0);
  m.VIA_ActiveCount = 0;
  m.VIA_End = 0;
  m.VIA_Start = 1;
  m.ArrayCapacity = capacity;
}

// The indices handed out stay in use into the next run.
void VIA_ARRAY_CLEAR(Model&) {}

int32_t GET_VEHICLEINDEX(Model& m) {
  int32_t result = 0;
  if (m.VIA_ActiveCount == m.VIA_End) {
    // No free index at or below the high-water mark: raise it.
    if (m.VIA_End >= m.ArrayCapacity) {
      const std::string l1 = free_line("Error in subroutine Get_VehicleIndex.");
      const std::string l2 = free_line("VIA_End > ArrayCapacity");
      m.console(l1);
      m.console(l2);
      STOP_RUN(m, l1, l2);
    }
    result = ++m.VIA_End;
    m.VIA_ARRAY(result) = 1;
  } else {
    int32_t j = m.VIA_Start;
    int64_t examined = 1;
    while (in_use(m, j)) {
      ++j;
      ++examined;
      if (j > m.VIA_End) j = 1;
      if (examined > static_cast<int64_t>(m.VIA_End) + 2) {
        // The counts say an index is free but none is: scanning on would
        // never end.
        const std::string line = free_line("Error in subroutine Get_VehicleIndex.");
        log_error(m, line);
        console_pause(m, free_line(pause_prompt));
        stop_run_written(m, line);
      }
    }
    result = j;
    m.VIA_ARRAY(result) = 1;
  }
  ++m.VIA_ActiveCount;
  return result;
}

void FREEVEHICLEINDEX(Model& m, int32_t index) {
  if (in_use(m, index)) {
    m.VIA_ARRAY(index) = 0;
    --m.VIA_ActiveCount;
    return;
  }
  // Releasing a free index again would break the count the search relies
  // on, so after the report nothing changes.
  log_error(m, free_line("Error in subroutine FreeVehicleIndex. "));
  console_pause(m, free_line(pause_prompt));
}

int8_t GET_INDEXACTIVESTATUS(Model& m, int32_t index) {
  return m.VIA_ARRAY.contains(index) ? m.VIA_ARRAY(index) : int8_t{0};
}

int32_t GET_VIA_SIZE(Model& m) {
  return m.VIA_End;
}

}  // namespace mervalton
