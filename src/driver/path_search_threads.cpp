// How many threads the path computation runs its destinations on: the
// user's choice in the environment, else every processor the program may
// use. Its results are the same on any number.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/free_format.h"
#include "driver/driver.h"

namespace mervalton {

std::optional<std::string> set_path_search_threads(Model& m) {
  const std::optional<std::string> v = m.platform.environment_variable("MERVALTON_THREADS");
  if (!v) {
    m.threads = std::max<int32_t>(m.platform.usable_cores(), 1);
    m.threads_asked = false;
    return std::nullopt;
  }
  // Digits alone: a sign, a blank or anything after the number is refused.
  // A number larger than any count of threads asks for as many as the
  // machine can start, which is what it gets.
  int32_t n = 0;
  const bool digits = !v->empty() && v->find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    for (const char c : *v) n = n > (kMost - (c - '0')) / 10 ? kMost : n * 10 + (c - '0');
  }
  if (n < 1)
    return free_line("MERVALTON_THREADS must be a positive whole number of threads, not \"" + *v +
                     "\"");
  m.threads = n;
  m.threads_asked = true;
  return std::nullopt;
}

}  // namespace mervalton
