// The overall statistics report that closes a run's "SummaryStat.dat":
// what a modeller reads first. Counts of the run's vehicles, travel times by
// occupancy class and toll-lane use, the run's time frame, and totals and
// averages of five measures for the groups of tagged vehicles.
#include <string>

#include "core/free_format.h"
#include "core/number_format.h"
#include "model/unit_numbers.h"
#include "reports/report_sections.h"
#include "reports/tagged_groups.h"

namespace mervalton {

namespace {

// The number follows the label directly, so columns line up only because the labels of a block are
// padded to one length; a new label needs the same padding.
std::string labelled_fixed(const char* label, double x, int w, int d) {
  std::string s(label);
  append_fixed(s, x, w, d);
  return s;
}
std::string labelled_int(const char* label, int64_t v, int w) {
  std::string s(label);
  append_int(s, v, w);
  return s;
}

// An average of a total over a count, or its N/A line when the count is 0.
std::string average_or_na(const char* label, float total, int32_t count) {
  // The test comes before the division, so a class without arrivals prints N/A and its total is
  // not looked at. With a total of 50 minutes over 4 vehicles the line shows 12.5.
  if (count <= 0) return std::string(label) + "      N/A";
  return labelled_fixed(label, static_cast<float>(total / static_cast<float>(count)), 12, 4);
}

void write_vehicle_information(Model& m, UnitFile& f) {
  f.write_line(free_line(" "));
  f.write_line(free_line(" ******* VEHICLE INFORMATION ******* "));
  f.write_line(free_line(" \tTOTAL VEHICLES        : ", m.NOOFGENERATED));
  f.write_line(free_line(" \tNON-TAGGED VEHICLES   : ", m.NOOFNONTAGGED));
  f.write_line(free_line(" \tTAGGED VEHICLES (IN)  : ", m.NOOFTAGGED_IN));
  f.write_line(free_line(" \tTAGGED VEHICLES (OUT) : ", m.NOOFTAGGED_OUT));
  f.write_line(free_line(" \tOTHERS                : ", m.NOOFOTHERS));
  f.write_line("");
}

// The LOV and HOV averages cover every run of the program so far; the HOV
// line stands even when no HOV has arrived yet.
void write_occupancy_averages(Model& m, UnitFile& f) {
  // The heading and the LOV line hang on HOV arrivals, not on LOV ones: after 500 LOV and 0 HOV
  // arrivals only the HOV line below is written, with N/A.
  if (m.NOOFHOV_OUT > 0) {
    f.write_line(free_line(" "));
    f.write_line(free_line(" ******* HOV/LOV VEHICLE INFORMATION ******* "));
    f.write_line(average_or_na("    Avg travel time for LOV                     : ", m.TOTTIME_LOV,
                               m.NOOFLOV_OUT));
    f.write_line("");
  }
  // HOV here means every arrival whose occupancy class is not 1, since count_by_occupancy adds all
  // of those to this count and total.
  f.write_line(average_or_na("    Avg travel time for HOV                     : ", m.TOTTIME_HOV,
                             m.NOOFHOV_OUT));
  f.write_line("");
}

// Ties the two labels of a toll-lane group to the count and the total they print. The member
// pointers are applied to the Model itself, which works because Model has TollLaneStatistics as a
// base.
struct TollLaneGroup {
  const char* count_label;
  const char* average_label;
  int32_t TollLaneStatistics::*count;
  float TollLaneStatistics::*total;
};

// Rows print in this order. A row's count and total must belong together, as count_by_occupancy
// raises both for the same vehicle. It fills the HOV rows for class 2 only, so the four counts can
// add up to less than all arrivals.
const TollLaneGroup kTollLaneGroups[] = {
    {"    Number of LOV in HOT lanes                  : ",
     "    Avg travel time for LOV in the HOT lane     : ", &TollLaneStatistics::NOOFLOV_HOT,
     &TollLaneStatistics::TOTTIME_LOV_HOT},
    {"    Number of LOV not in HOT lanes              : ",
     "    Avg travel time for LOV not in the HOT lane : ", &TollLaneStatistics::NOOFLOV_NOHOT,
     &TollLaneStatistics::TOTTIME_LOV_NOHOT},
    {"    Number of HOV in HOT lanes                  : ",
     "    Avg travel time for HOV in the HOT lane     : ", &TollLaneStatistics::NOOFHOV_HOT,
     &TollLaneStatistics::TOTTIME_HOV_HOT},
    {"    Number of HOV not in HOT lanes              : ",
     "    Avg travel time for HOV not in the HOT lane : ", &TollLaneStatistics::NOOFHOV_NOHOT,
     &TollLaneStatistics::TOTTIME_HOV_NOHOT},
};

void write_toll_lanes(Model& m, UnitFile& f) {
  if (m.NOOFHOTLINKS > 0) {
    f.write_line(free_line(" ******* HOT LANE(S) INFORMATION  ********** "));
    f.write_line(
        labelled_int("    Number of Links with Toll                   : ", m.NOOFHOTLINKS, 7));
    f.write_line("");
    f.write_line(free_line("   For the Vehicles Exit the Network"));
    f.write_line("");
    for (size_t g = 0; g < std::size(kTollLaneGroups); ++g) {
      const TollLaneGroup& t = kTollLaneGroups[g];
      // Member access binds tighter than the pointer-to-member operator, so t.count is fetched
      // first and then applied to m; no parentheses are needed.
      f.write_line(labelled_int(t.count_label, m.*t.count, 7));
      f.write_line(average_or_na(t.average_label, m.*t.total, m.*t.count));
      // Blank lines go between groups only. The one after the last group comes from the write that
      // ends this function, which also runs when there are no toll links.
      if (g + 1 < std::size(kTollLaneGroups)) f.write_line("");
    }
  }
  f.write_line("");
}

void write_time_frame(Model& m, UnitFile& f, int32_t last) {
  f.write_line(free_line("***************************************"));
  f.write_line(free_line("*  OVERALL STATISTICS REPORT          *"));
  f.write_line(free_line("***************************************"));
  f.write_line(free_line(" "));
  // The same sum that form_averages divides by for a group with no count member of its own, so
  // this line shows the divisor behind those averages.
  const int32_t of_interest = m.NOOFVEH_NOINFO + m.NOOFVEH_INFO;
  f.write_line(
      labelled_fixed("    Max Simulation Time (min)                  : ", m.SIMHORIZON, 10, 1));
  f.write_line(labelled_int("    Actual Sim. Intervals                      : ", last, 8));
  // Intervals times minutes per interval: 600 intervals of 0.1 minutes give 60.0. unfinished_trip
  // uses the same product as the end time of vehicles still travelling.
  f.write_line(labelled_fixed("    Simulation Time     (min)                  : ",
                              static_cast<float>(last) * m.SIMINTERVAL, 10, 1));
  f.write_line(
      labelled_fixed("    Start Time in Which Veh Stat are Collected : ", m.STATSTART, 10, 1));
  f.write_line(
      labelled_fixed("    End   Time in Which Veh Stat are Collected : ", m.STATEND, 10, 1));
  f.write_line(labelled_int("    Total Number of Vehicles of Interest       : ", of_interest, 8));
  f.write_line(
      labelled_int("                            With    Info       : ", m.NOOFVEH_INFO, 8));
  f.write_line(
      labelled_int("                            Without Info       : ", m.NOOFVEH_NOINFO, 8));
}

// One measure of the report. Its pointers select a field of TaggedGroup, and that field is in turn
// a pointer to a figure in the Model, so one table of measures serves every group.
struct MeasureSection {
  const char* dashes;
  const char* total_heading;
  const char* average_heading;
  GroupTotal TaggedGroup::*total;
  GroupTotal TaggedGroup::*average;
  bool hours;  // totals of times are printed in hours
};

constexpr const char* k48 = "------------------------------------------------";
constexpr const char* k49 = "-------------------------------------------------";

// Prints the averages as they stand in the Model and computes none, so form_averages has to run
// first, as FINAL_STATISTICS sees to. That function skips a group whose count is 0, and such a
// group's average is printed with whatever value it already held.
void write_measures(Model& m, UnitFile& f) {
  // Array order is print order. Total and average pointers have one type, so a swapped or
  // mismatched pair would still compile and print under the wrong heading.
  const MeasureSection sections[] = {
      {k48, "TOTAL TRAVEL TIMES (HRS)", "AVERAGE TRAVEL TIMES (MINS)", &TaggedGroup::travel,
       &TaggedGroup::avg_travel, true},
      {k48, "TOTAL TRIP TIMES (INCLUDING ENTRY QUEUE TIME) (HRS) ",
       "AVERAGE TRIP TIMES (INCLUDING ENTRY QUEUE TIME) (MINS)", &TaggedGroup::trip,
       &TaggedGroup::avg_trip, true},
      {k48, "TOTAL ENTRY QUEUE TIMES (HRS)", "AVERAGE ENTRY QUEUE TIMES (MINS)",
       &TaggedGroup::queue, &TaggedGroup::avg_queue, true},
      {k49, "TOTAL STOP TIME ( HRS )", "AVERAGE STOP TIME ( MINS )", &TaggedGroup::stop,
       &TaggedGroup::avg_stop, true},
      {k49, "TOTAL TRIP DISTANCE ( MILES )", "AVERAGE TRIP DISTANCE ( MILES )",
       &TaggedGroup::distance, &TaggedGroup::avg_distance, false},
  };
  bool first = true;
  for (const MeasureSection& sec : sections) {
    f.write_line(free_line(sec.dashes));
    f.write_line(free_line(sec.total_heading));
    for (const TaggedGroup& g : kTaggedGroups) {
      // Resolved in two steps: g.*sec.total yields the group's pointer for this measure, and m.*
      // then reads the figure it points to.
      const float total = m.*(g.*sec.total);
      // Times are summed in minutes and only the printed total is converted: 90 minutes show as
      // 1.5 hours. The stored total stays unchanged, and distances pass through as they are.
      f.write_line(
          labelled_fixed(g.label, sec.hours ? static_cast<float>(total / 60.0f) : total, 12, 4));
    }
    // Only the first section has a blank line between its totals and its averages.
    if (first) f.write_line("");
    first = false;
    f.write_line(free_line(sec.average_heading));
    for (const TaggedGroup& g : kTaggedGroups)
      f.write_line(labelled_fixed(g.label, m.*(g.*sec.average), 12, 4));
    f.write_line("");
  }
  f.write_line(free_line(k49));
}

}  // namespace

// The order of the calls is the order of the sections in the file, as each one appends to the same
// unit. The counts and averages must be final by now, with the vehicles still in the network
// already added.
void write_overall_statistics(Model& m, int32_t last) {
  UnitFile& f = m.units.at(SUMMARY_UNIT);
  write_vehicle_information(m, f);
  write_occupancy_averages(m, f);
  write_toll_lanes(m, f);
  write_time_frame(m, f, last);
  write_measures(m, f);
}

}  // namespace mervalton
