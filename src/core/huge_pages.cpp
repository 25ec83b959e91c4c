/*
 * Forwards huge-page requests to the platform's mapping calls, and counts live scopes on the run,
 * so an inner scope's end leaves an outer one in force.
 */
#include "core/huge_pages.h"

#include "core/run_env.h"
#include "platform/memory.h"

namespace mervalton {

namespace detail {

void* huge_table_zeroed(size_t bytes) {
  return map_huge_pages(bytes, kHugeTableBytes);
}

void huge_table_release(void* p, size_t bytes) {
  release_pages(p, bytes);
}

}  // namespace detail

HugePageTables::HugePageTables(RunEnv& env) : env_(env) {
  ++env_.huge_page_tables;
}
HugePageTables::~HugePageTables() {
  --env_.huge_page_tables;
}

}  // namespace mervalton
