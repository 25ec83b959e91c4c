// The counts and run scalars that size the model's storage and steer its
// life cycle. The input reader sets the network, zone, demand and event
// counts before each constructor runs; the run driver sets the iteration
// and run scalars.
#pragma once

#include <cstdint>

namespace mervalton {

// Fixed values the input reader assigns and the run-start reset restores.
constexpr int32_t kMaxSwitchCount = 1000;    // largest route-decision count kept apart
constexpr int32_t kDefaultMaxDensity = 250;  // jam density, vehicles per mile and lane
// Most approach slots of a node in the path tables (its entering links and
// the slot of paths that begin there); NOOFAPPROACH is the run's, at most this.
constexpr int32_t kNoOfApproach = 12;
// The run mode has no source: it stays 0.
constexpr int32_t kRunMode = 0;

struct ModelCounts {
  // Network: working counts include the virtual nodes and connectors.
  int32_t NOOFZONES = 0;
  int32_t NOOFDEST = 0;
  int32_t NOOFDEST_KSP = 0;  // destination slots of the path search
  int32_t NOOFNODES = 0;
  int32_t NOOFNODES_FILE = 0;  // nodes of "network.dat", without virtual nodes
  int32_t NOOFARCS = 0;
  int32_t NOOFARCS_FILE = 0;  // links of "network.dat", without connectors
  int32_t NOOFFLOWMODELS = 0;

  // Demand and control.
  int32_t NOOFDEMINT = 0;
  int32_t NOOFDEMINT_TRUCK = 0;
  int32_t NOOFDEMINT_HOV = 0;
  int32_t NOOFSIGPLANS = 0;
  int32_t MAXSWITCHCOUNT = kMaxSwitchCount;

  // Truck equivalents: grade classes, length classes per grade class,
  // truck-share classes.
  int32_t NOOFGRADEBP = 0;
  int32_t NOOFLENGTHBP = 0;
  int32_t NOOFTRUCKBP = 0;

  // Rows and columns of the stop and yield capacity tables.
  int32_t STOPCAP4W_ROWS = 0;
  int32_t STOPCAP4W_COLS = 0;
  int32_t STOPCAP2W_ROWS = 0;
  int32_t STOPCAP2W_COLS = 0;
  int32_t YIELDCAP_ROWS = 0;
  int32_t YIELDCAP_COLS = 0;

  // Events.
  int32_t NOOFVMS = 0;
  int32_t RISKFLAG = 0;    // 1 when "vms.dat" holds a travel-risk sign
  int32_t NOOFREVVMS = 0;  // reversible-lane signs: nothing assigns it
  int32_t NOOFVSL = 0;
  int32_t NOOFRAMPS = 0;
  int32_t NOOFINCIDENTS = 0;
  int32_t NOOFWORKZONES = 0;

  // Link storage limits.
  int32_t MAXDENSITY = kDefaultMaxDensity;  // largest jam density of any link
  float MAXLANEMILES = 0.0f;                // largest lanes x length of any link, lane-miles
  int32_t MAXLINKVEH = 0;  // vehicles one link holds at jam density: extent of ISEL
  int32_t NOOFAPPROACH = 0;

  // Vehicles.
  int32_t NOOFVEHICLES = 0;
  int32_t NOOFBUSES = 0;
  int32_t MAXINTDST = 1;    // largest number of trip-chain destinations of one vehicle
  int32_t MAXVEHICLES = 0;  // vehicle capacity: extent of every vehicle array

  // Random seeds: the scenario seed and the per-purpose seeds derived from it.
  int32_t RANDSEED = 0;
  int32_t SEED_GEN = 0;
  int32_t SEED_UELOV = 0;
  int32_t SEED_UEHOV = 0;
  int32_t SEED_SOLOV = 0;
  int32_t SEED_SOHOV = 0;

  // Run driver.
  int32_t ITERATION = 0;  // assignment iteration of the current run, 0 in the first
  int32_t MAXITERATIONS = 0;
  int32_t RUNMODE = kRunMode;
  float SIMHORIZON = 0.0f;  // simulated period, minutes
};

}  // namespace mervalton
