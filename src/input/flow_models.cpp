// The speed-density models of "TrafficFlowModel.dat", one more model that
// every zone connector uses, and the free-flow state every link starts a
// run from: usable lane-miles, free-flow speed and travel time, jam density.
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"

namespace mervalton::input {

void read_flow_models(Model& m) {
  UnitFile& f = m.units.at(FLOWMODEL_UNIT);
  for (int32_t k = 1; k <= m.NOOFFLOWMODELS; ++k) {
    int32_t number = 0, type = 0;
    {
      FreeRead r(f);
      r >> number >> type;
      r.end_or_stop(m, "the number and type of a traffic flow model");
    }
    if (type > 2 || type < 1)
      STOP_RUN(m, "Error in Traffic Flow Model Type", "Currenlty, only two types are supported",
               "Please see user's manual for details");
    m.FLOWMODELTYPE(k) = static_cast<int8_t>(type);
    MGREENS_REC& g = m.MGREENS(k);
    FreeRead r(f);
    if (type == 1) {
      r >> g.MG_BREAKDENSITY >> g.MG_SPEEDINTERCEPT >> g.MG_MINSPEED >> g.MG_JAMDENSITY >>
          g.MG_ALPHA;
    } else {
      int32_t unused = 0;
      r >> unused >> unused >> g.MG_MINSPEED >> g.MG_JAMDENSITY >> g.MG_ALPHA;
      g.MG_BREAKDENSITY = 0;
    }
    r.end_or_stop(m, "the five parameters of a traffic flow model");
  }
  // Connectors: a fast model that never congests.
  const int32_t c = m.NOOFFLOWMODELS + 1;
  m.FLOWMODELTYPE(c) = 1;
  m.MGREENS(c) = MGREENS_REC{300, 100, 100, 300, 1.0f};

  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    // A free-flow speed of zero or below gives no travel time at all.
    int32_t vmax = m.SPEEDLIMIT(l) + m.VFADJUST(l);
    if (vmax < 1)
      STOP_RUN(m, "INPUT ERROR : network.dat file",
               free_line("link", m.NODENUM(m.IUNOD(l)), "-->", m.NODENUM(m.IDNOD(l)),
                         "free-flow speed (speed limit plus adjustment) is", vmax),
               "it must be at least 1 mph");
    m.XL(l) = static_cast<float>(m.NLANES(l)) * m.S(l);
    m.ORIGINAL_XL(l) = m.XL(l);
    m.V(l) = static_cast<float>(vmax) / 60.0f;
    m.STATMPT(l) = m.S(l) / m.V(l);
    m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = m.STATMPT(l);
    m.CMAX(l) = static_cast<float>(m.MGREENS(m.FLOWMODELNUM(l)).MG_JAMDENSITY);
    m.SPEEDLIMIT_ORG(l) = m.SPEEDLIMIT(l);
  }
}

}  // namespace mervalton::input
