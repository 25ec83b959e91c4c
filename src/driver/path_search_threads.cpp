// How many threads the path computation runs its destinations on: the
// user's choice in the environment, else every processor the program may
// use. Its results are the same on any number.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "driver/driver.h"

namespace mervalton {

void set_path_search_threads(Model& m) {
  const std::optional<std::string> v = m.platform.environment_variable("MERVALTON_THREADS");
  if (!v) {
    m.threads = std::max<int32_t>(m.platform.usable_cores(), 1);
    m.threads_asked = false;
    return;
  }
  // Digits alone: a sign other than a minus (which leaves no positive
  // number), a blank or anything after the number is refused, and so is a
  // number too large to count.
  int32_t n = 0;
  const char* end = v->data() + v->size();
  const auto [ptr, ec] = std::from_chars(v->data(), end, n);
  if (ec != std::errc() || ptr != end || n < 1) {
    const std::string line = free_line(
        "MERVALTON_THREADS must be a positive whole number of threads, not \"" + *v + "\"");
    m.console(line);
    STOP_RUN(m, line);
  }
  m.threads = n;
  m.threads_asked = true;
}

}  // namespace mervalton
