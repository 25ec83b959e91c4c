// The trajectory, impact and bus records of one vehicle, in the layouts
// shared by the arrival bookkeeping and the end-of-run dump of the vehicles
// still in the network. The two writers differ only in a few values of the
// vehicle line and in how far along the path they write.
#pragma once

#include <cstdint>

#include "core/units.h"
#include "model/model.h"
#include "model/unit_numbers.h"

namespace mervalton {

// The fields of the vehicle line that each writer fills its own way.
struct VehicleLineValues {
  int32_t tag = 0;         // statistics tag as the file shows it
  float travel = 0.0f;     // travel time, minutes
  int32_t node_count = 0;  // the line's number of nodes
  int32_t nodes = 0;       // path positions on the node lines
  int32_t times = 0;       // path positions under each time title
};

// External number of the node at path position k of vehicle v; 0 for a
// position that holds no node.
int32_t path_external_node(Model& m, int32_t v, int32_t k);

// The 164-column vehicle line.
void write_vehicle_line(Model& m, UnitFile& f, int32_t v, int32_t tag, const VehicleLineValues& x);

// The node lines, the three titled time sections and the blank line that
// closes the record.
void write_trajectory_body(Model& m, UnitFile& f, int32_t v, const VehicleLineValues& x);

// The vehicle line and the body after it, handed to the file in one write.
// `last` is VHCATT_SIZE(m, v) - 1, which the caller mostly knows already.
void write_trajectory_record(Model& m, UnitFile& f, int32_t v, int32_t tag, int32_t last,
                             const VehicleLineValues& x);

// The vehicle's work-zone marks, then its incident marks, behind its
// number; nothing when the run has neither.
void write_impact_line(Model& m, UnitFile& f, int32_t v);

// One bus record for every bus that runs as vehicle v, in bus order.
void write_bus_records(Model& m, UnitFile& f, int32_t v, const VehicleLineValues& x);

}  // namespace mervalton
