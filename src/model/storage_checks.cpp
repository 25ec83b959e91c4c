// The guard of a later run against counts that no longer fit the storage
// kept from the first run.
#include <algorithm>
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "model/storage.h"

namespace mervalton {

void check_kept_count(Model& m, const char* what, int32_t count, int64_t kept) {
  if (std::max<int64_t>(count, 0) == kept) return;
  STOP_RUN(m, free_line(std::string("The ") + what + " count " + std::to_string(count) +
                        " differs from the first run's " + std::to_string(kept)));
}

}  // namespace mervalton
