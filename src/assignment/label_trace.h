// A cell's cheapest path from the stored search results of one destination:
// the cheapest label at the zone's virtual origin, its trace node by node to
// the destination, and the cut of loops that the time-dependent labels can
// hold. Shared by the path-flow iterations and the routing-policy ones.
#pragma once

#include <cstdint>
#include <string>

#include "core/farray.h"
#include "model/model.h"

namespace mervalton {

// Positions of a work path. A traced path holds at most one node fewer,
// so the position after its end always exists and holds 0.
inline constexpr int32_t kWorkPathLength = 1000;

// The identity of a path: the sum of its internal node numbers, added in
// 32-bit two's complement. A sum past the range wraps, so every path still
// has one identity, as its vehicles' path lists do.
inline int32_t nodesum_add(int32_t sum, int32_t node) {
  return static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(node));
}
// Node sum of positions first..last of a work path.
int32_t nodesum_of(const FArray<int32_t, 1>& path, int32_t first, int32_t last);

// The path interval whose labels serve assignment interval t: the one that
// holds the interval's start, or the last stored one when the assignment
// intervals reach past the path intervals.
int32_t cell_path_interval(const Model& m, int32_t t);

// The approach slot of labels that start at node o, one past its links in.
int32_t origin_approach_slot(const Model& m, int32_t o);

// The label a cell is traced from: toll option and label slot at the
// origin, with its cost; found is false when no stored label costs less
// than the starting value.
struct LabelPick {
  bool found = false;
  float cost = 0.0f;
  int32_t lt = 1;
  int32_t slot = 1;
};

// Cost to beat: a label must cost less than this to be picked.
inline constexpr float kLabelPickStart = 2000000.0f;

// The cheapest label at (o, h, a) of occupancy subscript ioc, destination
// slot 1. Toll option outer, label slot inner; only a strictly lower cost
// replaces the best, so of equal costs the first scanned stays.
LabelPick cheapest_origin_label(const Model& m, int32_t ioc, int32_t o, int32_t h, int32_t a);

// Traces the label from o towards node dest into path(1..), all successor
// columns read from the current label before it changes. Returns the path
// length, positions after it cleared, or 0 when the trace fails: a zero
// successor, a successor outside the tables, or no destination within
// kWorkPathLength - 1 nodes.
int32_t trace_label_path(const Model& m, const LabelPick& pick, int32_t ioc, int32_t o, int32_t h,
                         int32_t a, int32_t dest, FArray<int32_t, 1>& path);

// Cuts the loops of path(1..L) that return to a node at position 3 or
// later, where the movement joining the link into the node's first visit
// to the link out of its second visit is allowed by the signal plan and the
// geometry. The loop whose second visit comes first goes first, and the
// scan starts over after each cut. A loop that no movement joins is
// reported on the console with a pause and kept. Returns the new length;
// cut tells whether anything was cut.
int32_t cut_path_cycles(Model& m, FArray<int32_t, 1>& path, int32_t L, bool* cut = nullptr);

// The three warning-log lines of cell (z, d, t) whose cheapest label leads
// nowhere; the first names the assignment phase. Returns them as one line,
// for the standard error stream when the run stops there: the first alone
// names no cell.
std::string warn_cell_without_path(Model& m, const char* phase_line, int32_t z, int32_t d,
                                   int32_t t);

}  // namespace mervalton
