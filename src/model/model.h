// The whole state of one program execution. Each group of arrays and
// scalars is a plain struct named after its storage table or owning
// subsystem; the Model inherits them all, so routines write m.LINK_IDEN(l).
// A fresh Model is a fresh program.
#pragma once

#include <filesystem>

#include "core/linklist.h"
#include "core/random.h"
#include "core/record_lists.h"
#include "core/run_env.h"
#include "core/vehicle_index.h"
#include "input/input_tables.h"
#include "model/counts.h"
#include "model/event_arrays.h"
#include "model/link_arrays.h"
#include "model/node_arrays.h"
#include "model/vehicle_arrays.h"
#include "model/zone_arrays.h"
#include "paths/paths_state.h"

namespace mervalton {

struct Model : RunEnv,
               VehicleListState,
               RecordListState,
               VehicleIndexState,
               RandomState,
               ModelCounts,
               NodeStorage,
               LinkStorage,
               ZoneStorage,
               EventStorage,
               VehicleStorage,
               PathSearchState,
               InputEventTables {
  Model() = default;
  Model(std::filesystem::path dir, Platform p) : RunEnv(std::move(dir), std::move(p)) {}
};

}  // namespace mervalton
