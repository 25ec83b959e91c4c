// The tables a signal plan implies beyond its records: the movements each
// phase lets go, the movements the plan prevents, their penalty marks for
// the path search and the green-to-cycle ratios. The plan reader runs these
// steps at fixed points of its read. Private to the input folder.
#pragma once

#include <cstdint>

namespace mervalton {

struct Model;

// Before the first node record: no movement served, every movement
// prevented, no green-to-cycle ratio.
void signal_tables_reset(Model& m);

// A node without a signal (types 1, 2, 3, 6) prevents nothing.
void signal_tables_open_node(Model& m, int32_t n);

// Destination connectors of the signal node's zones that one approach of a
// phase would append to its movement list (so the list can be checked
// against its room before it grows).
int32_t signal_node_connectors(const Model& m, int32_t g);

// One movement record of approach a of a phase: the far-end nodes in
// ALMOV(a, 1..k) (internal numbers) and the destination connectors of
// signal node g (internal) let approach link c go under phase p.
void signal_tables_mark(Model& m, int32_t a, int32_t c, int32_t p, int32_t g, int32_t k);

// After the last record: penalty marks, green-to-cycle ratios, and the
// refusal of a freeway link that ends at a stop or a signal.
void signal_tables_close(Model& m);

}  // namespace mervalton
