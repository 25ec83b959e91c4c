// A frozen copy of the label search, the store of its result, the
// numbering and the re-costing as they stood before the search was made
// fast: the reference that the fast routines must match label for label.
// It keeps its own workspace and stored tables, in the tables' plain
// layout, and reads only the network, the cost tables and the driver's
// scalars of the Model. Never change it to follow the program.
#pragma once

#include <cstdint>
#include <vector>

#include "core/farray.h"
#include "model/model.h"

namespace mervalton::testing::ksp_oracle {

struct Successor {
  int32_t node, slot, approach, interval;
};

struct OracleState {
  float KSP_BIG = 0.0f;
  float KSP_NULL = 0.0f;
  int32_t KSP_NODE = 0;
  int32_t KSP_BACKLINK = 0;
  float KSP_PENALTY = 0.0f;
  int32_t KSP_TTINT = 0;
  float KSP_MARGINAL = 0.0f;
  float KSP_LINKTIME = 0.0f;
  float KSP_NEWTIME = 0.0f;
  float KSP_NEWCOST = 0.0f;
  int32_t KSP_FLAG1 = 0;
  bool KSP_FLAG2 = false;
  float KSP_COST2 = 0.0f;
  int32_t KSP_LABEL = 0;
  int32_t KSP_HEADLABEL = 0;
  int32_t DEQUEHEAD = 0;
  int32_t DEQUETAIL = 0;
  int32_t CURDESTSLOT = 0;

  FArray<float, 7> LABELOUT;
  FArray<float, 7> LABELOUTCOST;
  FArray<int32_t, 7> PATHPOINTEROUT1;
  FArray<int8_t, 7> PATHPOINTEROUT2;
  FArray<int8_t, 7> PATHPOINTEROUT3;
  FArray<int32_t, 7> PATHPOINTEROUT4;
  FArray<int8_t, 7> LABELPOINTEROUT;
  FArray<int32_t, 3> TOTALPRIORITY;
  FArray<int32_t, 7> PRIORITY;
  FArray<int32_t, 5> PP;

  FArray<float, 4> LABEL;
  FArray<float, 4> LABELCOST;
  FArray<int32_t, 3> FIRSTLABEL;
  FArray<int32_t, 4> LABELPOINTER;
  FArray<int32_t, 3> FIRSTGOODLABEL;
  FArray<int32_t, 5> PATHPOINTER;
  FArray<int32_t, 4> DEQUELABEL2;
  FArray<int32_t, 1> STATUSINDEQUE;
  FArray<int32_t, 3> DEQUELABELCOUNTER;
  FArray<int32_t, 1> UPCOUNTER;
  FArray<bool, 3> UPDATE;
  FArray<int32_t, 2> TRACK;

  std::vector<int32_t> ksp_touched_nodes;
  bool ksp_workspace_fresh = true;
  std::vector<int32_t> ksp_raised_flags;
  std::vector<int32_t>* ksp_scan_trace = nullptr;
};

// Creates the arrays with the extents ALLOCATE_KSP gave the model's.
void allocate(const Model& m, OracleState& o);

void KSPCOST_INIT(Model& m, OracleState& o);
void KSPCOST_CALCULATE(Model& m, OracleState& o);
void KSPCOST_INTEGRATE(Model& m, OracleState& o);
void KSPCOST_PRIORITIES(Model& m, OracleState& o);
void KSPCOST_UPDATE(Model& m, OracleState& o, int32_t destslot);

}  // namespace mervalton::testing::ksp_oracle
