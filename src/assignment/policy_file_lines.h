// The records every routing-policy file is made of, whether it shows the
// policies of one iteration or the paths the vehicles drove at the end:
// one nesting of intervals, destinations and origin zones, one cell header
// and, per path, a share line and its node lines.
#pragma once

#include <cstdint>
#include <string>

#include "core/free_format.h"
#include "core/units.h"
#include "model/model.h"

namespace mervalton {

// A "Time" line per assignment interval, then after_time(t); within it a
// "Destination" line per destination index and cell(zone, d, t) for every
// origin zone, so a file always shows every cell, empty or not.
template <class AfterTime, class Cell>
void write_policy_nesting(const Model& m, UnitFile& f, AfterTime after_time, Cell cell) {
  for (int32_t t = 1; t <= m.NOOFASSIGNINT; ++t) {
    f.write_line(free_line("Time", t));
    after_time(t);
    for (int32_t d = 1; d <= m.NOOFDEST; ++d) {
      f.write_line(free_line("Destination", d));
      for (int32_t zone = 1; zone <= m.NOOFZONES; ++zone) cell(zone, d, t);
    }
  }
}

// The cell separator and the cell's header: the zone in 12 columns, its
// path and vehicle counts right-aligned in count_width columns each (a
// count too wide for them keeps all its digits, after one blank).
void write_policy_cell_header(UnitFile& f, std::string& line, int32_t zone, int32_t paths,
                              int32_t vehicles, int count_width);

// A path's vehicles in 6 columns and its share with four decimals in 8.
void write_policy_share_line(UnitFile& f, std::string& line, int32_t numveh, float share);

// The count of a path's listed nodes in 4 columns and up to 150 external
// node numbers in 7 columns each; the numbers beyond go on further lines,
// each starting with one number in 4 columns (where a number of five
// digits shows as asterisks) and going on with up to 150 in 7.
void write_policy_node_lines(UnitFile& f, std::string& line, const int32_t* nodes, int32_t n);

}  // namespace mervalton
