// The link-end steps of the movement walk: stop and arrival tests, the
// message-sign responses and the queue or crossing request at the node,
// with the small helpers they share with the next-link choice and the node
// transfer. Only the movement family includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

namespace mervalton {

// What the walk holds for the vehicle at a link end.
struct LinkEnd {
  float t = 0.0f;        // clock at the start of the step, minutes
  int32_t l = 0;         // the link whose end the vehicle reached
  int32_t v = 0;         // the vehicle
  int32_t vehorder = 0;  // its 1-based place in this step's walk of l
  int32_t nextlink = 0;  // NEXTLINK, kept equal to NEXLINK(v)
};

// Trucks, informed trucks and buses count apart on a link.
inline bool is_heavy(int32_t type) {
  return type == 2 || type == 5 || type == 7;
}

// Destination node of zone z: the virtual node of the destination serving it.
inline int32_t destination_node(const Model& m, int32_t z) {
  return m.DESTINATION(m.MASTERDEST(z));
}

// Marks the nodes where some destination lies (destination_at_node),
// afresh in every step.
void mark_destination_nodes(Model& m);

// Whether some destination may lie at node n: false only where the marks
// say none does.
inline bool may_be_destination_node(const Model& m, int32_t n) {
  const std::vector<uint8_t>& mark = m.destination_at_node;
  return n < 0 || static_cast<size_t>(n) >= mark.size() || mark[static_cast<size_t>(n)] != 0;
}

// Jam density of link l, vehicles per lane-mile, as a real.
inline float jam_density(const Model& m, int32_t l) {
  return static_cast<float>(m.MAXDENFLAG == 1 ? m.MAXDEN_L(l) : m.MAXDENSITY);
}

// Internal node at path position k of vehicle v.
int32_t path_node(Model& m, int32_t v, int32_t k);

// Cost in minutes of vehicle v's path from the end of link l over positions
// first .. last - 1 (travel time of each next link plus the penalty of the
// movement into it). A position whose node is no successor of the link
// reached so far writes `message` to the console and adds nothing. With
// `save`, each node read is copied to NODE_SEQUENCE_TMP at its position.
float remaining_path_cost(Model& m, int32_t v, int32_t l, int32_t first, int32_t last,
                          const char* message, bool save);

// Takes v off link l's counts, stopping the run on a negative volume.
void leave_link_counts(Model& m, int32_t l, int32_t v);

// The stop and arrival tests at node n. True when the vehicle has left the
// link (a dwell began or it arrived); the walk is then on the next vehicle.
bool stop_or_arrive(Model& m, const LinkEnd& e, int32_t n);

// The incident and work-zone marks for the current next link.
void mark_events(Model& m, int32_t v);

// Event marks and the message-sign responses; may replace the next link.
void respond_to_signs(Model& m, LinkEnd& e);

// The capacity test at the node: a crossing request into the next link or
// the wait at the stop line.
void request_or_hold(Model& m, const LinkEnd& e);

}  // namespace mervalton
