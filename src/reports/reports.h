// Run reports, statistics and exports, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void WRITEBASICINFORMATION(Model& m);
void FINAL_STATISTICS(Model& m, int32_t last);
void SUMMARY(Model& m, int32_t last);
void WRITE_VEHICLES(Model& m);
void PRINTLINKPROPORTIONS(Model& m, int32_t first, int32_t last, int32_t mode);
void PRINTLINKPROPORTIONSVARYBLOCKSIZE(Model& m, int32_t first, int32_t last, int32_t mode);

}  // namespace mervalton
