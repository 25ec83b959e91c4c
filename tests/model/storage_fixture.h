// A model ready for the storage constructors: its error log and impact
// report open in a temporary directory and the counts of a small network.
#pragma once

#include "model/model.h"
#include "model/storage.h"
#include "test_support.h"

namespace mervalton::testing {

inline void open_run_units(Model& m) {
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(VEHIMPACT_UNIT, "VehImpact.dat", OpenStatus::Unknown, UnitUse::Output);
}

// 3 zones, 5 nodes, 8 links, 2 flow models, one sign, two speed-limit
// tables, one ramp, two incidents, one work zone, 4 vehicles, one bus and
// up to 2 trip-chain destinations.
inline void set_small_counts(Model& m) {
  m.NOOFZONES = 3;
  m.NOOFDEST = m.NOOFDEST_KSP = 3;
  m.NOOFNODES_FILE = 5;
  m.NOOFNODES = 5;
  m.NOOFARCS_FILE = 8;
  m.NOOFARCS = 8;
  m.NOOFFLOWMODELS = 2;
  m.NOOFDEMINT = 2;
  m.NOOFDEMINT_TRUCK = 0;
  m.NOOFDEMINT_HOV = 1;
  m.NOOFSIGPLANS = 1;
  m.NOOFGRADEBP = 2;
  m.NOOFLENGTHBP = 3;
  m.NOOFTRUCKBP = 2;
  m.STOPCAP4W_ROWS = 4;
  m.STOPCAP4W_COLS = 3;
  m.STOPCAP2W_ROWS = 2;
  m.STOPCAP2W_COLS = 3;
  m.YIELDCAP_ROWS = 2;
  m.YIELDCAP_COLS = 3;
  m.NOOFVMS = 1;
  m.NOOFVSL = 2;
  m.NOOFRAMPS = 1;
  m.NOOFINCIDENTS = 2;
  m.NOOFWORKZONES = 1;
  m.MAXDENSITY = 250;
  m.MAXLANEMILES = 0.5f;
  m.NOOFVEHICLES = 4;
  m.NOOFBUSES = 1;
  m.MAXINTDST = 2;
}

// The five constructors in the input reader's order.
inline void construct_all(Model& m) {
  ALLOCATE_KOLT(m);
  ALLOCATE_KOLT_NETWORK_NODE(m);
  ALLOCATE_KOLT_NETWORK_ARC(m);
  ALLOCATE_KOLT_NETWORK_MAXLINKVEH(m);
  ALLOCATE_KOLT_VEHICLE(m);
}

}  // namespace mervalton::testing
