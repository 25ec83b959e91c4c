// The whole state of one program execution. Each group of arrays and
// scalars is a plain struct named after its storage table or owning
// subsystem; the Model inherits them all, so routines write m.LINK_IDEN(l).
// A fresh Model is a fresh program.
#pragma once

#include <filesystem>

#include "assignment/assignment_state.h"
#include "control/control_state.h"
#include "core/link_marks.h"
#include "core/run_env.h"
#include "demand/demand_state.h"
#include "driver/driver_state.h"
#include "events/events_state.h"
#include "input/input_state.h"
#include "input/input_tables_state.h"
#include "input/run_values_state.h"
#include "linkmodel/linkmodel_state.h"
#include "loading/loading_state.h"
#include "model/call_trace_state.h"
#include "model/constants.h"
#include "model/counts.h"
#include "model/event_arrays.h"
#include "model/link_arrays.h"
#include "model/linklist.h"
#include "model/node_arrays.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "model/vehicle_arrays.h"
#include "model/vehicle_index.h"
#include "model/zone_arrays.h"
#include "movement/movement_state.h"
#include "paths/paths_state.h"
#include "reports/report_state.h"

namespace mervalton {

struct Model : RunEnv,
               VehicleListState,
               LinkMarkState,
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
               InputEventTables,
               InputState,
               InputRunValues,
               DriverState,
               CallTraceState,
               DemandState,
               LoadingState,
               MovementState,
               ControlState,
               LinkModelState,
               AssignmentState,
               EventsState,
               ReportState {
  Model() = default;
  Model(std::filesystem::path dir, Platform p) : RunEnv(std::move(dir), std::move(p)) {}
};

}  // namespace mervalton
