// Variable message signs: each sign's link, type and parameters, the
// detour subpaths of detour signs, and the speed-limit look-up tables of
// the variable-speed-limit signs.
#include <cstdint>
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// The node values of a sign record; a read that fails keeps those of the
// record before, as every value of these files does.
struct SignNodes {
  int32_t up = 0;
  int32_t down = 0;
};

void read_sign_record(UnitFile& f, Model& m, int32_t i, SignNodes& nodes) {
  FreeRead rd(f);
  rd >> m.VMSTYPE(i) >> nodes.up >> nodes.down >> m.VMS(i, 2) >> m.VMS(i, 3) >> m.VMS_START(i) >>
      m.VMS_END(i);
}

// A detour subpath: it must start where the sign's link ends. Its links are
// those joining consecutive nodes, 0 where none does.
void read_subpath(UnitFile& f, const char* file, Model& m, int32_t i, const SignNodes& nodes) {
  const int32_t n = m.VMS(i, 3);
  if (n > MAX_SUBPATH_NODES) {
    STOP_RUN(m, free_line(std::string("INPUT ERROR : ") + file + " subpath of VMS number", i,
                          "has more than 100 nodes:", n));
  }
  {
    FreeRead rd(f);
    for (int32_t k = 1; k <= n; ++k) rd >> m.VMSTYPETWOPATH(i, k).SUBPATH_NODE;
  }
  if (m.VMSTYPETWOPATH(i, 1).SUBPATH_NODE != nodes.down)
    STOP_RUN(m, free_line("error in", i, "th  VMS"), "error in Type 2 VMS subpath specification");
  m.VMS(i, 2) = 100;
  for (int32_t k = 1; k <= n - 1; ++k) {
    m.VMSTYPETWOPATH(i, k).SUBPATH_LINK = link_between(m, m.VMSTYPETWOPATH(i, k).SUBPATH_NODE,
                                                       m.VMSTYPETWOPATH(i, k + 1).SUBPATH_NODE);
  }
}

// A detour goes on from its last subpath node along the vehicle's stored
// path, entered over the subpath's last link: a subpath of one node, or
// one whose last two nodes no link joins, has no such link.
void check_detour_continues(Model& m, int32_t i) {
  const int32_t n = m.VMS(i, 3);
  if (n < 2) {
    STOP_RUN(m, free_line("INPUT ERROR : vms.dat subpath of VMS number", i,
                          "has fewer than 2 nodes:", n));
  }
  if (m.VMSTYPETWOPATH(i, n - 1).SUBPATH_LINK == 0) {
    STOP_RUN(m, free_line("INPUT ERROR : vms.dat subpath of VMS number", i,
                          "ends with two nodes that no link joins"));
  }
}

void check_sign_type(Model& m, int32_t i) {
  const int32_t par1 = m.VMS(i, 2), par2 = m.VMS(i, 3);
  switch (m.VMSTYPE(i)) {
    case VMSTYPE_SPEEDADVISORY:  // a raise of -100 % or less would stop or reverse the link
      if (par1 >= 1 && par2 <= -100)
        STOP_RUN(m, "Error in vms.dat type 1",
                 free_line("Check vms(i,3) for speed advisory percentage", i));
      break;
    case VMSTYPE_CONGESTIONWARNING:  // response percentage and diversion mode
      if (par1 > 100 || par1 < 0)
        STOP_RUN(m, "Error in vms.dat type 3",
                 free_line("Check vms(i,2) for response percentage", i));
      if (par2 != 0 && par2 != 1)
        STOP_RUN(m, "Error in vms.dat type 3", "Diversion Mode shoule be either 1 or 0");
      break;
    case VMSTYPE_TRAVELRISK:
      if (par1 < 0)
        STOP_RUN(m, "Error in vms.dat type 6", free_line("Check vms(i,2) for weather VMS type", i));
      // A negative second factor would make the search's link costs fall
      // below the travel time, or below 0.
      if (par2 < 0)
        STOP_RUN(m, "Error in vms.dat type 6", free_line("Check vms(i,3) for weather VMS type", i));
      m.RISKFLAG = 1;
      break;
    case VMSTYPE_VSL:  // the number of its look-up table
      if (m.NOOFVSL < 1)
        STOP_RUN(m, "Error in vms.dat type 7", "Please specify look-up table in vsl.dat");
      if (par2 > m.NOOFVSL || par2 < 1) STOP_RUN(m, "Error in vms.dat type 7");
      break;
    default:
      break;
  }
}

void read_reversible_signs(Model& m) {
  if (m.NOOFREVVMS < 1) return;
  const int32_t last = m.NOOFVMS + m.NOOFREVVMS;
  if (m.VMSTYPETWOPATH.size(1) < last || m.VMS.size(1) < last) {
    STOP_RUN(m, free_line("INPUT ERROR : vms_reversible.dat has", m.NOOFREVVMS,
                          "signs, more than the sign tables hold"));
  }
  UnitFile& f = m.units.at(VMS_REVERSIBLE_UNIT);
  f.rewind();  // read from its first record in every run
  SignNodes nodes;
  for (int32_t i = m.NOOFVMS + 1; i <= last; ++i) {
    read_sign_record(f, m, i, nodes);
    read_subpath(f, "vms_reversible.dat", m, i, nodes);
  }
}

void read_speed_limit_tables(Model& m) {
  if (m.NOOFVSL < 1) return;
  UnitFile& f = m.units.at(VSL_UNIT);
  float unused = 0.0f;
  for (int32_t t = 1; t <= m.NOOFVSL; ++t) {
    {
      FreeRead rd(f);
      rd >> unused >> m.VSL_NUM_LINE(t);
    }
    for (int32_t line = 1; line <= m.VSL_NUM_LINE(t); ++line) {
      if (m.VSL_NUM_LINE(t) > MAX_VSL_LINES)
        STOP_RUN(m, "INPUT ERROR: VSL look-up table", "# of lines for one table exceeds 10");
      FreeRead rd(f);
      rd >> m.VSL_V_U(t, line) >> m.VSL_V_L(t, line) >> m.VSL_R_L(t, line) >> m.VSL_R_U(t, line) >>
          m.VSL_S_L(t, line) >> m.VSL_S_U(t, line) >> m.VSL_SPEED(t, line);
    }
  }
}

}  // namespace

void input_message_signs(Model& m) {
  read_reversible_signs(m);

  UnitFile& f = m.units.at(VMS_UNIT);
  SignNodes nodes;
  // Each sign is read and checked completely before the next; its link is
  // tested last.
  for (int32_t i = 1; i <= m.NOOFVMS; ++i) {
    read_sign_record(f, m, i, nodes);
    if (is_detour_sign(m.VMSTYPE(i))) {
      read_subpath(f, "vms.dat", m, i, nodes);
      check_detour_continues(m, i);
    }
    check_sign_type(m, i);
    m.VMS(i, 1) = link_between(m, nodes.up, nodes.down);
    if (m.VMS(i, 1) == 0)
      STOP_RUN(m, "INPUT ERROR : VMS data file", "check the VMS link",
               free_line("for VMS number", i));
  }

  read_speed_limit_tables(m);
}

}  // namespace mervalton
