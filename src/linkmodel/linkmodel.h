// Link flow model, capacities and turn penalties, as the rest of the
// program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void FLOW_MODEL_UPDATE(Model& m, float t0);
void GET_LINK_CAPACITY(Model& m);
void PENALTY_CALCULATION(Model& m, int32_t i);
void LINK_PERFORMANCE(Model& m, int32_t i, float t0, float t1);

// Mode 1: rate = MAXFLOWRATE(link) lowered for the queued left turners that
// share the approach; mode 0: rate = MAXFLOWRATE(link); otherwise unchanged.
void ADJUST_SATURATION(Model& m, int32_t link, float& rate, int32_t mode);
// LEFT_CAPACITY(link) := the left-turn rate in vehicles per second of green,
// opposed when the flag is above 0.
void GET_LEFT_CAPACITY(Model& m, int32_t link, int32_t opposed);
// Gives the link and the links before it in its harmonisation chain the
// flow model, until they cover SH_DISTANCE.
void SPEED_HARMONIZATION(Model& m, int32_t link, int32_t model);

// The turn a vehicle makes at the end of its link, as the turn penalties
// and the dual-ring controller count queues by it.
// The link from node `from` into vehicle v's next path node, 0 when none.
int32_t next_link_from_path(Model& m, int32_t v, int32_t from);
// Vehicle v's next link at the end of link l; one not chosen yet is taken
// from its path and kept in NEXLINK. Stops the run when the path names no
// link out of l's end node.
int32_t resolve_next_link(Model& m, int32_t v, int32_t l);
// The movement slot of `next` among l's successors, 0 when it is none.
int32_t successor_slot(const Model& m, int32_t l, int32_t next);
// The slot of the first of l's successors that ends at node n, 0 when none.
inline int32_t successor_toward(const Model& m, int32_t l, int32_t n) {
  const int32_t count = m.LLINK(l, TURN_COUNT);
  for (int32_t k = 1; k <= count; ++k)
    if (m.IDNOD(m.LLINK(l, k)) == n) return k;
  return 0;
}
// The link `next` ends at the node of v's destination: v leaves there.
inline bool enters_destination(const Model& m, int32_t v, int32_t next) {
  return m.IDNOD(next) == m.DESTINATION(m.MASTERDEST(m.JDEST(v)));
}
// Keeps the turn vehicle v will be counted by on link l, which it has just
// entered: its path records are at hand there, while the count would read
// them cold. Nothing is kept for a path the count would refuse.
void keep_turn_on_entry(Model& m, int32_t v, int32_t l);
// The TURNVEH column of a movement code: left turns with every code that is
// not through, right or one of the two other movements.
inline int32_t movement_class(int8_t code) {
  return code >= 2 && code <= 5 ? code : 1;
}

// One block of a per-link series on a unit: an empty line, the clock at the
// end of interval i, values(1..NOOFARCS_FILE) ten to a line in fields of
// `width` characters with 2 decimals, an empty line.
void write_link_block(Model& m, int unit, int32_t i, const FArray<float, 1>& values, int width);
// The link-speed status block of interval n on "fort.900": the speed in
// mph of every link of "network.dat", in file order. The front end gets it
// from the link statistics and from the active speed signs alike.
void write_speed_block(Model& m, int32_t n);

}  // namespace mervalton
