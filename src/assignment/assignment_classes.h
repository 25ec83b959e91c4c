// The four assignment classes (user equilibrium or system optimal, low or
// high occupancy) in one table: what tells a class apart to the tables that
// hold its vehicles and policies, to the two engines that assign it (path
// flows and routing policies), to the writers of its policy file and to the
// loading of a vehicle by its policy. A class is its row; the engines,
// writers and loaders take the row and nothing else. Beside them, the path
// pools of the two occupancies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/model.h"

namespace mervalton {

// The rows, in the order the cell storage creates them.
enum AssignmentClassId : int { kUELOV = 0, kSOLOV = 1, kUEHOV = 2, kSOHOV = 3 };

// A line a failure writes before the program stops: to the error log, or
// only to the console.
struct StopLine {
  const char* text;
  bool to_error_log;
};

// The path-flow form's tables: each cell's vehicles, the persistent path
// sets, and the working path list of the cell being assigned, with the
// names the allocation hooks and bounds messages give them.
struct CellTables {
  FArray<int32_t, 3> AssignmentState::*count;
  CellLists AssignmentState::*list;
  FArray<int32_t, 1> AssignmentState::*nodesum_mem;
  FArray<float, 1> AssignmentState::*numveh_mem;
  int32_t AssignmentState::*list_count;  // entries in use of the working path list
  FArray<int32_t, 3> AssignmentState::*odtk;
  FArray<int32_t, 4> AssignmentState::*odtk_nodesum;
  FArray<float, 4> AssignmentState::*odtk_numveh;
  int32_t AssignmentState::*odtkcap;
  const char* count_name;
  const char* list_name;
  const char* nodesum_mem_name;
  const char* numveh_mem_name;
  const char* odtk_name;
  const char* odtk_nodesum_name;
  const char* odtk_numveh_name;
};

// The routing-policy form's five tables, with the names the allocation
// hooks see and the lines a failed creation writes.
struct PolicyTables {
  FArray<int32_t, 4> AssignmentState::*path;        // pool slot of each entry
  FArray<POLICYENTRY, 4> AssignmentState::*policy;  // the entries
  FArray<int32_t, 3> AssignmentState::*nxz;         // vehicles in the cell
  FArray<int32_t, 3> AssignmentState::*num;         // entries in use
  FArray<float, 4> AssignmentState::*accuprob;      // cumulative probability
  const char* path_name;
  const char* policy_name;
  const char* nxz_name;
  const char* num_name;
  const char* accuprob_name;
  const char* path_msg;
  const char* policy_msg;
  const char* nxz_msg;
  const char* num_msg;
  const char* accuprob_msg;
  bool accuprob_before_counts;  // made third instead of last
};

// What only the path-flow iteration of the class reads.
struct PathFlowMember {
  int32_t ModelCounts::*seed;  // seed variable handed to RAN1
  int unit;                    // the policy file, held open and unwritten during the call
  bool skip_empty_cells;       // cells without vehicles are neither traced nor averaged
};

// What only the routing-policy iteration of the class reads; its lines are
// the members' own, irregular as they are.
struct PolicyMember {
  int unit;                        // the policy file, rewritten at the end of the call
  const char* movement_warning;    // console, cheapest label above BIGPENALTY; none if null
  const char* nnk_line;            // console, a cut left no node
  const char* inconsistency_line;  // console, a new pool path copied short
  StopLine aux_made, auxprob_made, testpath_made;
  const char* aux_released;  // console lines of a release that fails
  const char* auxprob_released;
};

// The path pools of one occupancy, which the classes of that occupancy
// share: per origin zone and destination the distinct paths found so far.
struct MucPool {
  int32_t ioc;
  FArray<int32_t, 2> AssignmentState::*num;    // paths held per (zone, destination)
  FArray<PATHATT, 3> AssignmentState::*att;    // per slot
  FArray<IVECTOR, 3> AssignmentState::*array;  // nodes per slot
  int32_t AssignmentState::*cap;               // slots of every pair
  const char* num_name;
  const char* att_name;
  const char* array_name;
  const char* vector_hook;  // a node vector's allocation hook
  const char* vector_msg;   // a node vector that cannot be made
};

// Occupancy 1 or 2; nullptr for any other value.
const MucPool* muc_pool(int32_t ioc);

struct AssignmentClass {
  int id;                      // its row: kUELOV ... kSOHOV
  const char* word;            // "UELOV", ...: in the tables' names, messages and file name
  int32_t vehclass;            // user class: 3 user equilibrium, 2 system optimal
  int32_t ioc;                 // occupancy class 1 low, 2 high: the labels read and the path pool
  int32_t kspmode;             // path search: 3 experienced costs, 2 marginal costs
  const char* file;            // the routing-policy file
  int unit;                    // that file's unit for the end-of-program writer
  const char* phase_line;      // first warning line of a cell without a traceable path
  bool stop_on_untraceable;    // such a cell ends the program
  const char* work_path_name;  // an iteration's work path, as the allocation hook sees it
  const char* work_path_message;  // the work path cannot be created (to the error log)
  CellTables cells;
  PolicyTables policy;
  PathFlowMember pathflow;
  PolicyMember routing;
};

extern const std::array<AssignmentClass, 4> kAssignmentClasses;

inline const AssignmentClass& assignment_class(int c) {
  return kAssignmentClasses[static_cast<size_t>(c)];
}

// The class a vehicle's user and occupancy classes name, or -1.
inline int muc_class_of(int32_t vehclass, int32_t ioc) {
  for (const AssignmentClass& k : kAssignmentClasses)
    if (k.vehclass == vehclass && k.ioc == ioc) return k.id;
  return -1;
}

// The class of a vehicle counted for the policies: user class 2 or 3, and
// low occupancy only for IOC 1 (any other value rides in the high-occupancy
// tables); -1 for the other user classes.
inline int policy_class_of(int32_t vehclass, int32_t ioc) {
  return muc_class_of(vehclass, ioc == 1 ? 1 : 2);
}

// A class is present in the path-flow form when its cell tables were made;
// an absent class is neither listed, assigned nor written.
inline bool muc_class_present(const Model& m, int c) {
  return (m.*assignment_class(c).cells.count).allocated();
}

// A class's routing-policy tables exist once the routing-policy storage
// made them.
inline bool policy_class_present(const Model& m, int c) {
  return (m.*assignment_class(c).policy.nxz).allocated();
}

}  // namespace mervalton
