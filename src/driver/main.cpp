// mervalton: run in a working directory of input files, with no arguments.
#include <cstddef>
#include <memory>

#include "driver/driver.h"
#include "platform/memory.h"
#include "platform/platform.h"

int main() {
  // Blocks of 128 KB and more on pages of their own (platform/memory.h), the
  // library's first bound, kept: an iterative assignment makes and frees
  // its search tables in every iteration, and its peak is that of the pages
  // they touch.
  mervalton::own_pages_from(size_t{128} << 10);
  mervalton::take_file_size_limit_as_write_error();
  auto m = std::make_unique<mervalton::Model>(".", mervalton::real_platform());
  return mervalton::run_program(*m);
}
