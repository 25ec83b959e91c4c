// The stop of the checked build when a kept cost array differs from its
// rebuild.
#include "events/kept_cost_tables.h"

#include <cstdio>
#include <cstdlib>

namespace mervalton {

void kept_cost_table_failure(const char* name) {
  std::fprintf(stderr,
               "array %s: kept from an earlier build, differs from a rebuild from the same "
               "inputs\n",
               name);
  std::abort();
}

}  // namespace mervalton
