// "GradeLengthPCE.dat": how many passenger cars one truck counts for, by
// grade class, length class and share of trucks, and the grade and length
// class of every link of "network.dat".
#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "input/input_frame.h"

namespace mervalton::input {

void read_truck_equivalents(Model& m) {
  static const FixedLayout breakpoints("(10I4)");
  static const FixedLayout length_row("(F12.5,10F5.1)");
  UnitFile& f = m.units.at(GRADELENGTH_UNIT);
  eof_test(m, GRADELENGTH_UNIT, "GradeLengthPCE.dat");
  // The body is read without examining its status: entries not read keep
  // the zero they were made with.
  {
    FixedRead r(f, breakpoints);
    for (int32_t t = 1; t <= m.NOOFTRUCKBP; ++t) r >> m.TRUCKBPNT(t);
    r.end();
  }
  for (int32_t g = 1; g <= m.NOOFGRADEBP; ++g) {
    {
      FixedRead r(f, breakpoints);
      r >> m.GRADEBPNT(g);
      r.end();
    }
    for (int32_t l = 1; l <= m.NOOFLENGTHBP; ++l) {
      FixedRead r(f, length_row);
      r >> m.LENGTHBPNT(g, l);
      for (int32_t t = 1; t <= m.NOOFTRUCKBP; ++t) r >> m.PCE(g, l, t);
      r.end();
    }
  }
}

// Breakpoints are increasing lower bounds. A grade below 1 percent (flat
// and downhill links) falls in the last grade class.
void assign_truck_classes(Model& m, int32_t i) {
  int32_t grade_class = m.NOOFGRADEBP;
  for (int32_t g = 1; g <= m.NOOFGRADEBP; ++g) {
    if (m.LGRADE(i) >= 1 && m.LGRADE(i) < m.GRADEBPNT(g)) {
      grade_class = g == 1 ? 1 : g - 1;
      break;
    }
  }
  m.GRDIND(i) = grade_class;
  int32_t length_class = m.NOOFLENGTHBP;
  for (int32_t l = 1; l <= m.NOOFLENGTHBP; ++l) {
    if (m.S(i) < m.LENGTHBPNT(grade_class, l)) {
      length_class = l == 1 ? 1 : l - 1;
      break;
    }
  }
  m.LENIND(i) = length_class;
}

}  // namespace mervalton::input
