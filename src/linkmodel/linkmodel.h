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

// One block of a per-link series on a unit: an empty line, the clock at the
// end of interval i, values(1..NOOFARCS_FILE) ten to a line in fields of
// `width` characters with 2 decimals, an empty line.
void write_link_block(Model& m, int unit, int32_t i, const FArray<float, 1>& values, int width);
// The link-speed status block of interval n on "fort.900": the speed in
// mph of every link of "network.dat", in file order. The front end gets it
// from the link statistics and from the active speed signs alike.
void write_speed_block(Model& m, int32_t n);

}  // namespace mervalton
