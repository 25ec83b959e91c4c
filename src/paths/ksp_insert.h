// The two ways a candidate label enters a slot list, shared by the merge
// steps of the label search; visible to the tests of their tie and slot
// rules.
#pragma once

#include <cstdint>

namespace mervalton {

struct Model;

// The label a new label extends: node, slot, approach slot, interval.
struct KspSuccessor {
  int32_t node, slot, approach, interval;
};

// The candidate is KSP_NEWTIME / KSP_NEWCOST; it is offered to the list of
// (j, t, b). A tracked candidate (an approach slot with an entering link)
// writes change flag (b, t, pos) and joins the new-label list; a
// generation-slot candidate does neither.
void ksp_insert_not_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ,
                         int32_t pos, bool tracked);
void ksp_insert_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ,
                     int32_t pos, bool tracked);
// Raises change flag (b, t, pos) and remembers it for the re-queue test.
void ksp_raise_flag(Model& m, int32_t b, int32_t t, int32_t pos);

}  // namespace mervalton
