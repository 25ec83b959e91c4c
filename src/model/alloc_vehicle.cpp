// The vehicle constructor: the parallel arrays of the vehicle record, the
// per-vehicle path lists, the vehicle index allocator, the buses with their
// route lists and the incident and work-zone marks of every vehicle.
#include <cstdint>
#include <limits>
#include <string>

#include "core/alloc.h"
#include "core/memory_check.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "model/storage.h"
#include "model/vehicle_index.h"

namespace mervalton {

namespace {

// Vehicles to load plus buses plus a margin of 10, at least 10. The sum is
// formed wide so that a huge count fails instead of wrapping.
void set_vehicle_capacity(Model& m) {
  // The vehicles, their path lists and the index allocator keep the first
  // run's capacity, and every later run re-simulates those same vehicles,
  // so a later run keeps that capacity whatever its counts say: nothing may
  // index past a first-run array.
  if (m.ITERATION != 0 && m.ATIME.allocated()) {
    m.MAXVEHICLES = static_cast<int32_t>(m.ATIME.size());
    return;
  }
  int64_t cap = int64_t{m.NOOFVEHICLES} + m.NOOFBUSES + 10;
  if (cap <= 10) cap = 10;
  if (cap > std::numeric_limits<int32_t>::max())
    STOP_RUN(m, free_line("allocate RemainDwell error - insufficient memory"));
  m.MAXVEHICLES = static_cast<int32_t>(cap);
}

// Each path list is a heap block of its own, small alone but not all
// together: the records plus the allocator's bookkeeping of a block. The
// lines are those of a list that cannot be made.
constexpr int64_t kBlockOverhead = 16;

void check_path_list_room(Model& m, int32_t lists, int32_t records) {
  const int64_t per_list = bytes_of(records, sizeof(VhcAtt)) + kBlockOverhead;
  if (fits_in_memory(m, bytes_of(lists, per_list))) return;
  const std::string line = free_line("allocate VhcAtt_1DArray vector error");
  log_error(m, line);
  console_pause(m, free_line("Press Enter to continue"));
  stop_run_written(m, line);
}

void allocate_first_run_vehicles(Model& m) {
  const int32_t v = m.MAXVEHICLES;
  const int32_t d = m.MAXINTDST;
  ALLOC(m, m.ATIME, "allocate atime error - insufficient memory", v, 0.0f);
  ALLOC(m, m.NNPATH, "allocate nnpath error - insufficient memory", v, 0);
  ALLOC(m, m.NOOFINTDST, "allocate NoOfIntDst error - insufficient memory", v, 0);
  ALLOC(m, m.INTDESTZONE, "allocate IntDestZone error - insufficient memory", v, d, 0);
  ALLOC(m, m.INTDESTPATH, "allocate IntDestPath error - insufficient memory", v, d, 0);
  ALLOC(m, m.INTDESTDWELL, "allocate IntDestDwell error - insufficient memory", v, d, 0.0f);
  ALLOC(m, m.IUSERPATH, "allocate iuserpath error - insufficient memory", v, 0);
  ALLOC(m, m.LT, "allocate lt error - insufficient memory", v, 1);
  ALLOC(m, m.IOC, "allocate ioc error - insufficient memory", v, 1);
  ALLOC(m, m.ITAG, "allocate itag error - insufficient memory", v, 0);
  ALLOC(m, m.ISEC, "allocate isec error - insufficient memory", v, 0);
  ALLOC(m, m.INFO, "allocate info error - insufficient memory", v, 0);
  ALLOC(m, m.RIBF, "allocate ribf error - insufficient memory", v, 0.0f);
  ALLOC(m, m.COMPLIANCE, "allocate compliance error - insufficient memory", v, 0.0f);
  ALLOC(m, m.STIME, "allocate stime error - insufficient memory", v, 0.0f);
  ALLOC(m, m.XPAR, "allocate xpar error - insufficient memory", v, 0.0f);
  // A vehicle starts at the first node of its path.
  ALLOC(m, m.ICURRNT, "allocate icurrnt error - insufficient memory", v, 1);
  ALLOC(m, m.JDEST, "allocate jdest error - insufficient memory", v, 0);
  ALLOC(m, m.JORIGIN, "allocate jorigin error - insufficient memory", v, 0);
  ALLOC(m, m.JIPICK, "allocate jipick error - insufficient memory", v, 0);
  ALLOC(m, m.VEHCLASS, "allocate vehclass error - insufficient memory", v, 0);
  ALLOC(m, m.VEHCLASS2, "allocate vehclass2 error - insufficient memory", v, 0);

  constexpr int32_t first_path_records = 10;
  VHCATT_2DSETUP(m, v);
  VIA_ARRAY_SETUP(m, v);
  check_path_list_room(m, v, first_path_records);
  for (int32_t i = 1; i <= v; ++i) VHCATT_SETUP(m, i, first_path_records);

  // Without buses one route list of one record keeps the readers simple.
  if (m.NOOFBUSES >= 1) {
    BUSATT_2DSETUP(m, m.NOOFBUSES);
    for (int32_t b = 1; b <= m.NOOFBUSES; ++b) BUSATT_SETUP(m, b, 10);
  } else {
    BUSATT_2DSETUP(m, 1);
    BUSATT_SETUP(m, 1, 1);
  }

  const Dim b = rows_or_one(m.NOOFBUSES);
  ALLOC(m, m.NOBUSNODE, "allocate NoBusNode error - insufficient memory", b, 0);
  ALLOC(m, m.BUSID, "allocate busid error - insufficient memory", b, 0);
  ALLOC(m, m.BUSLINK, "allocate buslink error - insufficient memory", b, 0);
  ALLOC(m, m.NGENBUS, "allocate ngenbus error - insufficient memory", b, 0);
  ALLOC(m, m.BUSTIME, "allocate bustime error - insufficient memory", b, 0.0f);
  ALLOC(m, m.BUSSTART, "allocate busstart error - insufficient memory", b, 0.0f);
  ALLOC(m, m.BUSDWELL, "allocate busdwell error - insufficient memory", b, 0.0f);
}

// One mark per incident (work zone) and, last, the number of marks.
void allocate_marks(Model& m, FArray<int32_t, 1> IMPACTREC::*field, const char* name, int32_t count,
                    const char* message) {
  const bool injected = m.fail_allocation && m.fail_allocation(name);
  const int64_t per_vehicle = bytes_of(int64_t{count} + 1, sizeof(int32_t)) + kBlockOverhead;
  if (!fits_in_memory(m, bytes_of(m.IMPACTTYPE.size(), per_vehicle)))
    STOP_RUN(m, free_line(message));
  for (int64_t v = 1; v <= m.IMPACTTYPE.size(); ++v) {
    FArray<int32_t, 1>& marks = m.IMPACTTYPE(v).*field;
    if (injected || !marks.allocate_dims({ext_plus1(count)}, name)) STOP_RUN(m, free_line(message));
    marks.fill(0);
  }
}

void allocate_impact_records(Model& m) {
  if (m.NOOFINCIDENTS <= 0 && m.NOOFWORKZONES <= 0) return;
  const bool first_run = m.ITERATION == 0;
  if (first_run) {
    // The records hold arrays, so they are made empty, not filled.
    const bool injected = m.fail_allocation && m.fail_allocation("IMPACTTYPE");
    if (injected || !fits_in_memory(m, bytes_of(m.MAXVEHICLES, sizeof(IMPACTREC))) ||
        !m.IMPACTTYPE.allocate_dims({ext(m.MAXVEHICLES)}, "IMPACTTYPE"))
      STOP_RUN(m, free_line("allocate ImpactType error -   insufficient memory"));
  }
  m.units.write_line(VEHIMPACT_UNIT, free_line(m.NOOFWORKZONES, m.NOOFINCIDENTS));
  if (first_run && m.NOOFWORKZONES > 0)
    allocate_marks(m, &IMPACTREC::WZMODE, "WZMODE", m.NOOFWORKZONES,
                   "allocate WZMode error - insufficient memory");
  if (first_run && m.NOOFINCIDENTS > 0)
    allocate_marks(m, &IMPACTREC::INCIMODE, "INCIMODE", m.NOOFINCIDENTS,
                   "allocate InciMode error - insufficient memory");
}

}  // namespace

void ALLOCATE_KOLT_VEHICLE(Model& m) {
  const HugePageTables per_vehicle_fields(m);
  set_vehicle_capacity(m);
  const int32_t v = m.MAXVEHICLES;

  ALLOC(m, m.REMAINDWELL, "allocate RemainDwell error - insufficient memory", v, 0.0f);
  ALLOC(m, m.HOVFLAG, "allocate HOVFlag error - insufficient memory", v, false);
  ALLOC(m, m.HOTFLAG, "allocate HOTFlag error - insufficient memory", v, false);
  // Every vehicle heads for its first trip-chain destination.
  ALLOC(m, m.DESTVISIT, "allocate DestVisit error - insufficient memory", v, 1);
  ALLOC(m, m.DECISION, "allocate decision error - insufficient memory", v, 0);
  ALLOC(m, m.SWITCH, "allocate switch error - insufficient memory", v, 1);
  ALLOC(m, m.TTSTOP, "allocate ttstop error - insufficient memory", v, 0.0f);
  ALLOC(m, m.TTILNOW, "allocate titlnow error - insufficient memory", v, 0.0f);
  ALLOC(m, m.NOTIN, "allocate notin error - insufficient memory", v, 0);
  ALLOC(m, m.TLEFT, "allocate tleft error - insufficient memory", v, 0.0f);
  ALLOC(m, m.TQWAIT, "allocate tqwait error - insufficient memory", v, 0.0f);
  ALLOC(m, m.MTNUM, "allocate mtnum error - insufficient memory", v, 1.0f);

  // The previous run's arrival times are of no use to this one.
  m.ATIME.fill(0.0f);

  ALLOC(m, m.DISTANS, "allocate distans error - insufficient memory", v, 0.0f);
  ALLOC(m, m.QFLAG, "allocate qflag error - insufficient memory", v, false);
  ALLOC(m, m.NEXLINK, "allocate nexlink error - insufficient memory", v, 0);
  ALLOC(m, m.TOCROSS, "allocate tocross error - insufficient memory", v, 0.0f);

  if (m.ITERATION == 0) allocate_first_run_vehicles(m);

  allocate_impact_records(m);
}

}  // namespace mervalton
