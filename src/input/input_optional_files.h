// The optional inputs that a feature flag switches on stay connected from
// one run to the next; every run reads them again from their first record.
#pragma once

#include <string>
#include <string_view>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "model/model.h"

namespace mervalton {

// The unit of an optional input that exists, positioned at its first record.
inline UnitFile& optional_input_from_start(Model& m, int unit, std::string_view name) {
  if (!m.units.open(unit, name, OpenStatus::Unknown, UnitUse::Input))
    STOP_RUN(m, std::string("Error when opening ") + std::string(name));
  UnitFile& f = m.units.at(unit);
  f.rewind();
  return f;
}

// Allocates a table the reader keeps from the first run that needs it. A
// later run finds it in place and may not ask for more than it holds.
template <class T, int R>
void keep_or_allocate(Model& m, FArray<T, R>& a, const char* name, const char* message,
                      const std::array<Dim, R>& dims, const char* file) {
  if (!a.allocated()) {
    const bool injected = m.fail_allocation && m.fail_allocation(name);
    if (injected || !a.allocate_dims(dims, name)) STOP_RUN(m, message);
    return;
  }
  for (int d = 0; d < R; ++d) {
    if (dims[d].extent() > a.size(d + 1)) {
      STOP_RUN(m, free_line(std::string("INPUT ERROR : ") + file + " asks for more entries of " +
                                name + " than the first run made:",
                            static_cast<int32_t>(dims[d].extent())));
    }
  }
}

}  // namespace mervalton
