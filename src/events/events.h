// Traffic events, information and pricing, as the rest of the program
// calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// The path interval of a time x in minutes: NINT(x / SIMINTERVAL /
// AGGINTERVAL) + 1, the quotient in single precision, at most NOOFPATHINT;
// below 1 for a time far enough before 0.
int32_t path_interval(const Model& m, float x);
// The path intervals first..last that a window from `start` to `end`
// minutes covers, both included; empty when first > last. The window's
// start is never placed below interval 1.
struct PathIntervalSpan {
  int32_t first = 1;
  int32_t last = 0;
};
PathIntervalSpan path_interval_span(const Model& m, float start, float end);
// The start of the current simulation interval in seconds, never below 0:
// the time at which the tolls and risk factors of the first run are taken.
float pricing_clock(const Model& m);

// The link costs and risk factors of the path search. Each call stands
// for a rebuild from scratch, and a call whose inputs are those of the
// last build keeps the array; its warnings and the closing of blocked
// links come at every call.
void LINK_PRICING(Model& m);
void LINK_RISK(Model& m);
// Sets every link cost to 0 for the searches that take no tolls; the next
// call of LINK_PRICING builds the costs afresh.
void clear_link_costs(Model& m);
// Incidents: the per-interval start and end passes at the interval's end
// t (minutes); the list of started incidents; and the capacity of an
// incident's link, from the strongest incident active on it.
void INCI_CHECK(Model& m, float t);
void INCI_ADD(Model& m, int32_t i);
// i has just ended: s and j are the severity and number of the strongest
// incident still active on its link (0.0 and 0 when none is).
void INCI_REMOVE(Model& m, int32_t i, float& s, int32_t& j);
void INCI_EFFECT(Model& m, int32_t p);
// s is the ended incident i's stored severity, capped in place.
void INCI_RESTORE(Model& m, int32_t l, float& s, int32_t i);
// The discharge rate link l had before the incident or work zone that now
// lowers it (the rate they put back when they end); MAXFLOWRATEORIG(l)
// when none does.
float rate_before_events(const Model& m, int32_t l);
// Work zones, checked at the interval's end t (minutes).
void WZ_CHECK(Model& m, float t);
void WZ_EFFECT(Model& m, int32_t i);
void WZ_RESTORE(Model& m, int32_t i);
// Snow on every lane, at the interval's end t (minutes).
void SNOWACCU_CHECK(Model& m, float t);
void SNOWACCU_IMPACT(Model& m, int32_t link, float t);
void VMS_MAIN(Model& m, float t0);
// The reversible facility's sign schedule at the start t (minutes) of the
// interval, before any vehicle of the step moves.
void REVERSIBLE_LANE(Model& m, float t);

// Sign s is active in the interval that starts (or, for the vehicles' own
// responses, ends) at t minutes from its window start, inclusive, to its
// end, exclusive; from its end on it has expired.
bool vms_active(const Model& m, int32_t s, float t);
bool vms_expired(const Model& m, int32_t s, float t);
// The handlers of an active speed-advisory and speed-reduction sign: the
// speed of the sign's link for this interval's movement, and the sign's
// speed block in a status interval.
void VMS_SPEED(Model& m, int32_t s);
void VMS_WEATHER_SPEED(Model& m, int32_t s);
// The speed limit of the link of variable-speed-limit sign s from the
// weather on that link at t minutes and the sign's look-up table.
void VSL(Model& m, int32_t s, float t);
// The congestion-warning response of vehicle v at the end of link l, at
// sign s: one draw of the second generator decides whether the vehicle
// takes a new path from the end of l.
void VMS_DIVERT(Model& m, int32_t l, int32_t v, int32_t s);
// Vehicle v at the end of link l takes the stored path that the first
// parameter of sign s names as a path mode, without a draw.
void VMS_PATH(Model& m, int32_t l, int32_t v, int32_t s);

}  // namespace mervalton
