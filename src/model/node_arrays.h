// Node-indexed storage: signal-plan records, zone membership, the two-way
// node numbering, the backward-star pointers and the phase table.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// Every run.
struct NodeRecordArrays {
  // signal-plan record of each node, filled from the current plan of "control.dat": columns
  // CTRLNODE, CONTROLTYPE, NOOFPHASES, CYCLELENGTH
  FArray<int32_t, 2> NODE;
  // zone of the node (for a virtual origin node its zone, for a virtual destination node its
  // destination)
  FArray<int32_t, 1> IZONE;
  // column 1: number of zones (at most 2) that list the node among their destination nodes
  FArray<int32_t, 2> ICONZONE;
};

// First run only; never released.
struct NodeNumberingArrays {
  // first backward-star position of each node: the links entering node n occupy positions
  // BACKPOINTR(n) to BACKPOINTR(n + 1) - 1
  FArray<int32_t, 1> BACKPOINTR;
  FArray<int32_t, 1> NODENUM;  // external node number of each internal node, in "network.dat" order
  FArray<int32_t, 1> IDNUM;    // internal node of each external node number 1 to 999999
};

// Every run. The phase rows of a node are contiguous from KGPOINT(node).
struct PhaseTableArrays {
  // parallel to NSIGN: rest-in-green flag of a dual-ring phase (1 = without calls the phase stays
  // green)
  FArray<int32_t, 1> STAY_IN_GREEN;
  // parallel to NSIGN: dual-entry flag of a dual-ring phase (1 = entered together with its partner
  // phase in the other ring)
  FArray<int32_t, 1> DUAL_ENTRY;
  // parallel to NSIGN: lead/lag flag read with each dual-ring phase record
  FArray<int32_t, 1> LEAD_FLAG;
  // parallel to NSIGN: dual entry activated for the phase (forces a call for it)
  FArray<int32_t, 1> DUAL_ENTRY_ACT;
  // call flag of each phase 1 to 8 of the dual-ring node being controlled
  FArray<int32_t, 1> CALL_FOR_SERVICE;
  // parallel to NSIGN: offset in seconds of a dual-ring node, read with each dual-ring phase record
  FArray<int32_t, 1> DUAL_OFFSET;
  // phase table, one row per phase record: columns PHASENUMBER, MAXGREEN, GREENTIME, AMBERTIME,
  // NOOFAPPROACHES, APPROACHLINK (columns 6 to 9, one per approach), columns 10 and 11, which no
  // routine uses, PHASESTART, GREENEND, PHASEEND
  FArray<int32_t, 2> NSIGN;
};

// Only while RUNMODE is not 0 (never, as RUNMODE stays 0).
struct RunModeArrays {
  // observation number of the link for the link-proportion export (greater than 0 = observed link)
  FArray<int16_t, 1> LINKINDEX_OBS;
  // scale factor of the demand of each origin zone (row) and destination zone (column)
  FArray<float, 2> CCA_SCALE;
};

// Every run.
struct TransferMarkArrays {
  // admission mark of each transfer-list record position of the receiving link being served: 1 =
  // the record's vehicle has been admitted in this step
  FArray<int8_t, 1> ISEL;
};

struct NodeStorage : NodeRecordArrays,
                     NodeNumberingArrays,
                     PhaseTableArrays,
                     RunModeArrays,
                     TransferMarkArrays {};

}  // namespace mervalton
