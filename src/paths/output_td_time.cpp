// Writes the link travel times and movement penalties an assignment
// iteration's path search is about to use, one block per path interval,
// for the user or an outside tool.
#include <string_view>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "model/model.h"
#include "model/unit_numbers.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

void open_rewritten(Model& m, int unit, std::string_view name) {
  m.units.open(unit, name, OpenStatus::Unknown, UnitUse::Output);
}

// Opened after its existing contents, so what follows is added at the end.
void open_appended(Model& m, int unit, std::string_view name) {
  m.units.open(unit, name, OpenStatus::Unknown, UnitUse::Input);
  UnitFile& f = m.units.at(unit);
  std::string_view line;
  while (f.next_line(line)) {
  }
}

}  // namespace

void OUTPUT_TD_TIME(Model& m) {
  int32_t count = m.NOOFPATHINT;
  if (m.MAXITERATIONS != 0) {
    open_rewritten(m, TD_TIME_UNIT, "output_td_linktraveltime.dat");
    open_rewritten(m, TD_PENALTY_UNIT, "output_td_turnpenalty.dat");
  } else {
    if (m.TDOUTPUTCOUNT < 1) {
      open_rewritten(m, TD_TIME_UNIT, "output_td_linktraveltime.dat");
      open_rewritten(m, TD_PENALTY_UNIT, "output_td_turnpenalty.dat");
    } else {
      open_appended(m, TD_TIME_UNIT, "output_td_linktraveltime.dat");
      open_appended(m, TD_PENALTY_UNIT, "output_td_turnpenalty.dat");
    }
    ++m.TDOUTPUTCOUNT;
    const float periods = static_cast<float>(m.SIMHORIZON) /
                          (static_cast<float>(m.KSPINTERVAL) * static_cast<float>(m.SIMINTERVAL));
    count = NINT(periods) + 1;
  }

  UnitFile& tf = m.units.at(TD_TIME_UNIT);
  UnitFile& pf = m.units.at(TD_PENALTY_UNIT);
  const int32_t P = m.NOOFPATHINT;
  for (int32_t t = 1; t <= P; ++t) {
    for (UnitFile* f : {&tf, &pf}) {
      f->write_line(free_line(m.MAXITERATIONS));
      f->write_line(free_line(count));
      f->write_line(free_line(static_cast<float>(m.SIMHORIZON)));
      f->write_line(free_line(m.AGGINTERVAL));
      f->write_line(free_line(m.KSPINTERVAL));
    }
    const int32_t block = m.MAXITERATIONS == 0 ? m.TDOUTPUTCOUNT : t;
    for (UnitFile* f : {&tf, &pf}) {
      f->write_line(free_line());
      f->write_line(free_line(block));
    }
    // The last block repeats the interval before it; with a single
    // interval there is none before, and the one interval is written.
    int32_t u = t;
    if (t == P && m.MAXITERATIONS > 0) u = P - 1;
    if (u < 1) u = 1;

    const int32_t links = m.NOOFARCS;
    for (int32_t l = 1; l <= links; ++l) {
      if (is_connector(m.LINK_IDEN(l))) continue;
      const int32_t b = m.FORTOBACKLINK(l);
      tf.write_line(free_line(l, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l)), m.LINK_IDEN(l),
                              m.TTIME(b, u)));
      for (int32_t k = 1; k <= m.INLINK(l, TURN_COUNT); ++k) {
        const int32_t p = m.INLINK(l, k);
        if (is_connector(m.LINK_IDEN(p))) continue;
        pf.write_line(free_line(l, m.NODENUM(m.IUNOD(p)), m.NODENUM(m.IUNOD(l)),
                                m.NODENUM(m.IDNOD(l)), m.LINK_IDEN(l), m.TTPENALTY(b, u, k)));
      }
    }
    tf.write_line(free_line());
    pf.write_line(free_line());
  }
  m.units.close(TD_TIME_UNIT);
  m.units.close(TD_PENALTY_UNIT);
}

}  // namespace mervalton
