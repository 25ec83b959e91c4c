// The message signs of the run as "vms.dat" gave them, before any has
// acted: what each sign tells drivers, where and when. Part of the Basic
// Information section of "SummaryStat.dat".
#include <array>
#include <string>

#include "core/free_format.h"
#include "core/number_format.h"
#include "reports/report_sections.h"

namespace mervalton {

namespace {

// What the listing shows per sign type, in code order: the sign line's text, the
// indent of the location line, and the fixed lines that follow it. The
// speed advisory and the congestion warning print their settings instead.
struct SignKind {
  const char* type_text;
  const char* location_prefix;
  std::array<const char*, 2> texts;  // free-form, nullptr when absent
};

constexpr const char* kWide = "       Location";
constexpr const char* kNarrow = "    Location";

const SignKind kSignKinds[VMSTYPE_VSL] = {
    {"    Type:  Speed Advisory", kWide, {nullptr, nullptr}},
    {"    Type:  Mandatory Detour", kWide, {"All vehicles will follow detour sub-path", nullptr}},
    {"    Type:  Congestion Warning", kNarrow, {nullptr, nullptr}},
    {"    Type:  Optional Detour",
     kNarrow,
     {"   Vehicles will switch to detour sub-path based on the",
      "   boundedly rational decision rule"}},
    {"    Type:  Speed Reduction",
     kNarrow,
     {"   Vehicles will reduce their speeds due to adverse weather", nullptr}},
    {"    Type:  Travel Risk",
     kNarrow,
     {"   Vehicles will reevaluate their routes considering",
      "   the travel penalty caused by adverse weather"}},
    {"    Type:  Variable Speed Limits",
     kNarrow,
     {"   Speed limits are adjusted based on", "   prevailing weather conditions"}},
};

void write_settings(Model& m, UnitFile& f, int32_t i, int32_t type, std::string& line) {
  if (type == VMSTYPE_SPEEDADVISORY) {
    line = "       Speed Threshold  ";
    append_fixed(line, static_cast<float>(m.VMS(i, 2)), 5, 1);
    line += " mph.   Speed Adjustment Percentage: ";
    append_fixed(line, static_cast<float>(m.VMS(i, 3)), 5, 1);
    line += " %";
    f.write_line(line);
  } else if (type == VMSTYPE_CONGESTIONWARNING) {
    f.write_line(m.VMS(i, 3) == 1 ? "    The Best Path is Assigned to Responded Vehicles"
                                  : "    Random Paths Are Assigned to Responded Vehicles");
    line = "    ";
    append_int(line, m.VMS(i, 2), 5);
    line += " % of Out-of-Vehicle Responsive Vehicles Respond to VMS";
    f.write_line(line);
  }
}

}  // namespace

void write_sign_listing(Model& m, UnitFile& f) {
  f.write_line(free_line(std::string(39, '*')));
  f.write_line(free_line());
  f.write_line(free_line("VARIABLE MESSAGE SIGNS "));
  f.write_line(free_line(std::string(23, '-')));
  if (m.NOOFVMS < 1) {
    f.write_line("    No Traffic Management Strategy Was Specified");
    return;
  }
  std::string line = "    Number of Variable Message Signs: ";
  append_int(line, m.NOOFVMS, 4);
  f.write_line(line);
  for (int32_t i = 1; i <= m.NOOFVMS; ++i) {
    const int32_t type = m.VMSTYPE(i);
    // An unknown type code writes nothing; the next sign keeps its number.
    if (!is_sign_type(type)) continue;
    const SignKind& k = kSignKinds[type - 1];
    f.write_line(free_line());
    line = "    VMS #   ";
    append_int(line, i, 3);
    line += k.type_text;
    f.write_line(line);
    const int32_t l = m.VMS(i, 1);
    line = k.location_prefix;
    append_location(line, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l)), m.VMS_START(i),
                    m.VMS_END(i));
    f.write_line(line);
    write_settings(m, f, i, type, line);
    for (const char* t : k.texts)
      if (t) f.write_line(free_line(t));
  }
}

}  // namespace mervalton
