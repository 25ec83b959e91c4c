// One simulation step: reversible lanes, loading of the waiting vehicles,
// movement along the links, transfer across the nodes within the movement
// capacities, the flow-model update, turn penalties and link statistics.
#include "driver/driver.h"
#include "events/events.h"
#include "linkmodel/linkmodel.h"
#include "loading/loading.h"
#include "movement/movement.h"

namespace mervalton {

void VEHICLE_SIMULATION(Model& m, int32_t i, float t0) {
  const float t1 = t0 + m.SIMINTERVAL;

  // The facility's windows are minutes, compared with the sign windows, so
  // it takes the interval's start, as the sign dispatch does.
  if (m.REVLANEFLAG != 0) REVERSIBLE_LANE(m, t0);

  // Sequential loading queues its batches at the path-calculation periods,
  // but its queues, trip-chain releases and buses are served in every step
  // as the ordinary loader's are.
  if (m.SEQLOADFLAG == 1 && m.ITERATION == 0) {
    VEHICLE_LOADING_SEQ(m, t0);
  } else {
    VEHICLE_LOADING(m, t0);
  }

  VEHICLE_MOVING(m, t0);
  VEHICLE_TRANSFER(m, i, t0, t1);
  FLOW_MODEL_UPDATE(m, t0);
  PENALTY_CALCULATION(m, i);
  LINK_PERFORMANCE(m, i, t0, t1);
}

}  // namespace mervalton
