// The assignment's experienced-cost tables and path-pool capacities, which
// the run driver initialises, reads between runs and extends over the part
// of the horizon an early-ended run did not simulate; and the routing
// policies and path pools from which re-entering vehicles draw their paths.
#pragma once

#include <cstdint>
#include <vector>

#include "assignment/experienced_sums.h"
#include "core/farray.h"

namespace mervalton {

// A list of 4-byte integers from position 1 whose length is its extent; an
// unallocated P is "no vector".
struct IVECTOR {
  FArray<int32_t, 1> P;
};

// Identity and length of one pool path of the routing-policy form.
struct PATHATT {
  int32_t NODESUM = 0;
  int32_t NNODE = 0;
};

// One entry of a cell's routing policy.
struct POLICYENTRY {
  int32_t NNODE = 0;
  int32_t NODESUM = 0;
  float PROB = 0.0f;
  int32_t NUMVEH = 0;
};

// The vehicle lists of one assignment class, one list per cell (origin
// zone, destination index, assignment interval). All lists of a class share
// one vehicle array: OFFSET holds where each cell's slice starts, in the
// cells' storage order, so a cell's length is the distance to the next
// cell's start. Built once, at final size, by the cell lists; the class is
// absent while OFFSET is not allocated.
struct CellLists {
  FArray<int64_t, 3> OFFSET;
  std::vector<int32_t> VEH;

  bool allocated() const { return OFFSET.allocated(); }
  // Vehicles in cell (z, d, t).
  int64_t size(int64_t z, int64_t d, int64_t t) const {
    const int64_t cell = &OFFSET(z, d, t) - OFFSET.data();
    const int64_t next =
        cell + 1 < OFFSET.size() ? OFFSET.data()[cell + 1] : static_cast<int64_t>(VEH.size());
    return next - OFFSET(z, d, t);
  }
  // Vehicle k (1-based) of cell (z, d, t).
  int32_t at(int64_t z, int64_t d, int64_t t, int64_t k) const { return VEH[index(z, d, t, k)]; }
  int32_t& at(int64_t z, int64_t d, int64_t t, int64_t k) { return VEH[index(z, d, t, k)]; }
  size_t index(int64_t z, int64_t d, int64_t t, int64_t k) const {
#ifdef MERVALTON_CHECK_BOUNDS
    if (k < 1 || k > size(z, d, t)) cell_list_bounds_failure(z, d, t, k);
#endif
    return static_cast<size_t>(OFFSET(z, d, t) + k - 1);
  }
  [[noreturn]] static void cell_list_bounds_failure(int64_t z, int64_t d, int64_t t, int64_t k);
};

// The path storage of the path-flow assignment: 1 rebuilds each cell's
// distinct paths from its vehicles (two working lists per class); any other
// value keeps a path set per cell from iteration to iteration.
constexpr int32_t USE_NODESUM_MEM_FIXED = 1;
// Entries of a class's working path list.
constexpr int32_t ODTK_MEM_SIZE = 300;

struct AssignmentState : ExperiencedSums {
  int32_t USE_NODESUM_MEM = USE_NODESUM_MEM_FIXED;
  int32_t MUCPATHCAP_LOV = 0;  // path capacity of the routing-policy pools
  int32_t MUCPATHCAP_HOV = 0;
  int32_t CURAGGINT = 0;  // aggregation interval averaged last; kept from run to run
  // Experienced means of the last run, minutes: per (link, aggregation interval);
  // per (backlink, aggregation interval, approach 1..11); per (generation link,
  // aggregation interval); the marginal penalty per (aggregation interval,
  // backlink, approach); per (link, aggregation interval, movement 1..11); per
  // (link, simulation interval, movement).
  FArray<float, 2> TRAVELTIME;
  FArray<float, 3> TRAVELPENALTY;
  FArray<float, 2> PENALTYENTRY;
  FArray<float, 3> PENALTYMG;
  FArray<float, 3> OPENALTYMG;
  FArray<float, 3> OPENALTYMG_SIM;
  // Vehicles on the link per (link, aggregation interval, group: 1 left
  // turners, 2 the others); vehicles waiting to enter beyond the link's free
  // storage per (link, aggregation interval); and the same per simulation
  // interval, with the link time and entry delay of each interval.
  FArray<float, 3> MOVETURNMG;
  FArray<float, 2> DIFFMG;
  FArray<float, 3> MOVETURNMG_SIM;
  FArray<float, 2> TRAVELTIME_SIM;
  FArray<float, 2> DIFFMG_SIM;
  FArray<float, 2> PENALTYENTRY_SIM;

  // The cells of the four assignment classes (user equilibrium or system
  // optimal, low or high occupancy): vehicles per cell, the cell's vehicle
  // list; the working path list of the cell being assigned (node sums, then
  // vehicles or flows) with its entries in use; and, in the other form, each
  // cell's path set across iterations with its capacity per cell.
  FArray<int32_t, 3> ODT_NUM_VEH_UELOV;
  FArray<int32_t, 3> ODT_NUM_VEH_SOLOV;
  FArray<int32_t, 3> ODT_NUM_VEH_UEHOV;
  FArray<int32_t, 3> ODT_NUM_VEH_SOHOV;
  CellLists ODT_VEH_UELOV;
  CellLists ODT_VEH_SOLOV;
  CellLists ODT_VEH_UEHOV;
  CellLists ODT_VEH_SOHOV;
  FArray<int32_t, 1> ODTK_NODESUM_UELOV_MEM;
  FArray<int32_t, 1> ODTK_NODESUM_SOLOV_MEM;
  FArray<int32_t, 1> ODTK_NODESUM_UEHOV_MEM;
  FArray<int32_t, 1> ODTK_NODESUM_SOHOV_MEM;
  FArray<float, 1> ODTK_NUMVEH_UELOV_MEM;
  FArray<float, 1> ODTK_NUMVEH_SOLOV_MEM;
  FArray<float, 1> ODTK_NUMVEH_UEHOV_MEM;
  FArray<float, 1> ODTK_NUMVEH_SOHOV_MEM;
  int32_t ODTK_UELOV_MEM = 0;
  int32_t ODTK_SOLOV_MEM = 0;
  int32_t ODTK_UEHOV_MEM = 0;
  int32_t ODTK_SOHOV_MEM = 0;
  FArray<int32_t, 3> ODTK_UELOV;
  FArray<int32_t, 3> ODTK_SOLOV;
  FArray<int32_t, 3> ODTK_UEHOV;
  FArray<int32_t, 3> ODTK_SOHOV;
  FArray<int32_t, 4> ODTK_NODESUM_UELOV;
  FArray<int32_t, 4> ODTK_NODESUM_SOLOV;
  FArray<int32_t, 4> ODTK_NODESUM_UEHOV;
  FArray<int32_t, 4> ODTK_NODESUM_SOHOV;
  FArray<float, 4> ODTK_NUMVEH_UELOV;
  FArray<float, 4> ODTK_NUMVEH_SOLOV;
  FArray<float, 4> ODTK_NUMVEH_UEHOV;
  FArray<float, 4> ODTK_NUMVEH_SOHOV;
  int32_t ODTKCAP_UELOV = 0;
  int32_t ODTKCAP_SOLOV = 0;
  int32_t ODTKCAP_UEHOV = 0;
  int32_t ODTKCAP_SOHOV = 0;

  // Routing-policy form only. Per cell (origin zone, destination index,
  // assignment interval): the number of policy entries; per entry 1..
  // MAXITERATIONS + 1: the pool path of the entry, the entry itself and the
  // cumulative choice probability of entries 1..k; the class's vehicles in
  // the cell. The counts are 32-bit: a cell can hold more than 127 vehicles.
  FArray<int32_t, 3> NUMUEPATH_LOV;
  FArray<int32_t, 3> NUMSOPATH_LOV;
  FArray<int32_t, 3> NUMUEPATH_HOV;
  FArray<int32_t, 3> NUMSOPATH_HOV;
  FArray<POLICYENTRY, 4> UEPOLICY_LOV;
  FArray<POLICYENTRY, 4> SOPOLICY_LOV;
  FArray<POLICYENTRY, 4> UEPOLICY_HOV;
  FArray<POLICYENTRY, 4> SOPOLICY_HOV;
  FArray<int32_t, 3> UENXZ_LOV;
  FArray<int32_t, 3> SONXZ_LOV;
  FArray<int32_t, 3> UENXZ_HOV;
  FArray<int32_t, 3> SONXZ_HOV;
  FArray<int32_t, 4> UEPATH_LOV;
  FArray<int32_t, 4> SOPATH_LOV;
  FArray<int32_t, 4> UEPATH_HOV;
  FArray<int32_t, 4> SOPATH_HOV;
  FArray<float, 4> UEACCUPROB_LOV;
  FArray<float, 4> SOACCUPROB_LOV;
  FArray<float, 4> UEACCUPROB_HOV;
  FArray<float, 4> SOACCUPROB_HOV;
  // The path pools of each occupancy, per (origin zone, destination index,
  // slot): a path's nodes run from the zone's virtual origin node over the
  // two nodes of the link on which it enters the network to the virtual
  // destination node.
  FArray<int32_t, 2> NUMMUCPATH_LOV;
  FArray<int32_t, 2> NUMMUCPATH_HOV;
  FArray<PATHATT, 3> MUCPATHATT_LOV;
  FArray<PATHATT, 3> MUCPATHATT_HOV;
  FArray<IVECTOR, 3> MUCPATH_LOV_ARRAY;
  FArray<IVECTOR, 3> MUCPATH_HOV_ARRAY;
};

}  // namespace mervalton
