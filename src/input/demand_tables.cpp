// The three origin-destination tables (cars, trucks, high-occupancy
// vehicles): slice start times, a check of every slice the run will use,
// and from their totals the number of vehicles the run must have room for.
// Each table is left positioned after its second line, where the demand
// generator reads its first slice.
#include <algorithm>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "model/storage.h"

namespace mervalton::input {

namespace {

using Quad = __float128;

// Nearest integer, halves away from zero, of a non-negative total; far
// beyond any vehicle count the model can hold it stays at that bound.
constexpr int64_t kVehicleBound = 1000000000;
int64_t nint_quad(Quad x) {
  if (x < 0) return -nint_quad(-x);
  if (x >= static_cast<Quad>(kVehicleBound)) return kVehicleBound;
  return static_cast<int64_t>(x + static_cast<Quad>(0.5));
}

// The start times must stand on the one line after the counts: the
// generator reads the first slice from the third line.
void check_one_line(Model& m, UnitFile& f, const char* file, int32_t n) {
  if (f.line_number() > 2)
    STOP_RUN(m, std::string("INPUT ERROR : ") + file,
             free_line("the", n + 1, "start times of the demand intervals"),
             "must stand on the second line");
}

void read_start_times(Model& m, int unit, const char* file, FArray<float, 1>& start, int32_t n,
                      bool examined) {
  UnitFile& f = m.units.at(unit);
  FreeRead r(f);
  for (int32_t i = 1; i <= n + 1; ++i) r >> start(i);
  if (examined)
    r.end_or_stop(m, "the start times of the demand intervals");
  else
    r.end();
  check_one_line(m, f, file, n);
}

// Reads one slice (label line, then one row per origin zone) and adds its
// cells times the factor to the total: each product of two single reals is
// exact in double precision and the sum is kept in quadruple precision.
template <class OnError>
void total_slice(Model& m, UnitFile& f, FArray<float, 1>& row, float factor, Quad& total,
                 OnError on_error) {
  static const FixedLayout layout("(6F10.4)");
  FreeRead(f).end();
  for (int32_t i = 1; i <= m.NOOFZONES; ++i) {
    row.fill(0.0f);
    FixedRead r(f, layout);
    for (int32_t j = 1; j <= m.NOOFZONES; ++j) r >> row(j);
    if (r.end() != ReadStatus::Ok) on_error();
    for (int32_t j = 1; j <= m.NOOFZONES; ++j)
      total += static_cast<Quad>(static_cast<double>(row(j)) * static_cast<double>(factor));
  }
}

void to_slice_start(UnitFile& f) {
  f.rewind();
  FreeRead(f).end();
  FreeRead(f).end();
}

void check_increasing(Model& m, const FArray<float, 1>& start, int32_t n, const char* first) {
  for (int32_t i = 2; i <= n + 1; ++i)
    if (start(i) <= start(i - 1))
      STOP_RUN(m, first, free_line("check the start of the", i - 1, "th demand interval"),
               free_line("and the", i, "th interval."));
}

Quad total_own_table(Model& m, int unit, const char* file, int32_t n, float factor,
                     FArray<float, 1>& row, const char* message) {
  Quad total = 0;
  if (n < 1) return total;
  UnitFile& f = m.units.at(unit);
  for (int32_t s = 1; s <= n; ++s) {
    eof_test(m, unit, file);
    total_slice(m, f, row, factor, total, [&] { STOP_RUN(m, message); });
  }
  to_slice_start(f);
  return total;
}

}  // namespace

void read_demand_tables(Model& m) {
  eof_test(m, DEMAND_UNIT, "demand.dat");
  read_start_times(m, DEMAND_UNIT, "demand.dat", m.BEGINT, m.NOOFDEMINT, false);
  if (m.NOOFDEMINT_TRUCK >= 1)
    read_start_times(m, DEMAND_TRUCK_UNIT, "demand_truck.dat", m.BEGINTT, m.NOOFDEMINT_TRUCK, true);
  if (m.NOOFDEMINT_HOV >= 1)
    read_start_times(m, DEMAND_HOV_UNIT, "demand_HOV.dat", m.BEGINTH, m.NOOFDEMINT_HOV, true);
  check_increasing(m, m.BEGINT, m.NOOFDEMINT, "INPUT ERROR : demand data file");
  // A truck or HOV table of its own is generated from slice by slice: a
  // slice that does not end after its start has no rate.
  if (m.LOADINGMODE == 1) {
    if (m.VEH_TYPE(2) == 1 && m.DEM_MODE(2) == 1)
      check_increasing(m, m.BEGINTT, m.NOOFDEMINT_TRUCK,
                       "INPUT ERROR : demand data file demand_truck.dat");
    if (m.VEH_TYPE(3) == 1 && m.DEM_MODE(3) == 1)
      check_increasing(m, m.BEGINTH, m.NOOFDEMINT_HOV,
                       "INPUT ERROR : demand data file demand_HOV.dat");
  }

  FArray<float, 1> row;
  if (!row.allocate_dims({ext(m.NOOFZONES)}, "DEMTMP"))
    STOP_RUN(m, "allocate demtmp error - insufficient memory");

  // Car slices that start after the simulated period are never generated.
  Quad cars = 0;
  UnitFile& f = m.units.at(DEMAND_UNIT);
  for (int32_t s = 1; s <= m.NOOFDEMINT; ++s) {
    if (m.BEGINT(s) >= m.SIMHORIZON) break;
    total_slice(m, f, row, m.DEMFACTOR, cars, [&] {
      STOP_RUN(m, "Error when reading demand.dat", "Fewer zones are specified in network.dat than",
               "Provided for in demand.dat");
    });
  }
  // Room for 2 percent more cars than the table holds.
  if (m.LOADINGMODE == 1)
    m.NOOFVEHICLES = static_cast<int32_t>(nint_quad(cars * static_cast<Quad>(1.02f)));
  to_slice_start(f);

  Quad trucks =
      total_own_table(m, DEMAND_TRUCK_UNIT, "demand_truck.dat", m.NOOFDEMINT_TRUCK,
                      m.DEMFACTOR_TRUCK, row, "Error in input when reading demand_truck.dat");
  Quad hovs = total_own_table(m, DEMAND_HOV_UNIT, "demand_HOV.dat", m.NOOFDEMINT_HOV,
                              m.DEMFACTOR_HOV, row, "Error in input when reading demand_HOV.dat");

  // A margin of 20 percent over all three tables.
  if (m.LOADINGMODE == 1) {
    int64_t t = nint_quad(trucks * static_cast<Quad>(1.2f));
    int64_t h = nint_quad(hovs * static_cast<Quad>(1.2f));
    double sum =
        static_cast<double>(1.2f) * static_cast<double>(static_cast<float>(m.NOOFVEHICLES)) +
        static_cast<double>(static_cast<float>(t)) + static_cast<double>(static_cast<float>(h));
    float rounded = static_cast<float>(sum);
    m.NOOFVEHICLES = static_cast<int32_t>(std::min<double>(rounded, kVehicleBound));
  }
  ALLOCATE_KOLT_VEHICLE(m);
}

}  // namespace mervalton::input
