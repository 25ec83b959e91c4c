// mervalton: run in a working directory of input files, with no arguments.
#include <memory>

#include "driver/driver.h"

int main() {
  auto m = std::make_unique<mervalton::Model>(".", mervalton::real_platform());
  return mervalton::run_program(*m);
}
