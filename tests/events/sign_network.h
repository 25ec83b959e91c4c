// A corridor for the message signs: three links of "network.dat" in file
// order and a destination connector, each link on flow model 1 (minimum
// speed 10 mph), and a sign table of as many rows as a test asks for.
//
//   101 --1--> 102 --2--> 103 --3--> 104 ==4==> 105 (destination)
#pragma once

#include <string>
#include <vector>

#include "events/events.h"
#include "loading/hand_network.h"

namespace mervalton::testing {

struct SignNetwork : HandNetwork {
  explicit SignNetwork(int32_t signs, float step = 0.1f)
      : HandNetwork(5, {{1, 2, 3, 1.0f}, {2, 3, 3, 1.0f}, {3, 4, 3, 1.0f}, {4, 5, 99, 0.05f, 10}},
                    {5}, 1, 0, 1) {
    m.NOOFWORKZONES = 0;  // a test that needs one sets it
    m.NOOFARCS_FILE = 3;
    for (int32_t l = 1; l <= 3; ++l) m.ORIGINLINKINDEX(l) = l;
    m.ORIGINLINKINDEX(4) = 0;
    for (int32_t l = 1; l <= 4; ++l) {
      m.FLOWMODELNUM(l) = 1;
      m.SPEEDLIMIT(l) = m.SPEEDLIMIT_ORG(l) = 45;
      m.V(l) = 0.75f;  // 45 mph
    }
    m.MGREENS(1).MG_MINSPEED = 10;
    m.SIMINTERVAL = step;
    m.GUISTATPERIOD = 10;
    resize_signs(signs);
    m.units.open(900, "fort.900", OpenStatus::Unknown, UnitUse::Output);
  }

  void resize_signs(int32_t rows) {
    m.NOOFVMS = rows;
    const int32_t n = rows < 1 ? 1 : rows;
    m.VMSTYPE.deallocate();
    m.VMS.deallocate();
    m.VMS_START.deallocate();
    m.VMS_END.deallocate();
    EXPECT_TRUE(m.VMSTYPE.allocate(n) && m.VMS.allocate(n, 4) && m.VMS_START.allocate(n) &&
                m.VMS_END.allocate(n));
  }

  void sign(int32_t s, int32_t type, int32_t link, int32_t p1, int32_t p2, float start, float end) {
    m.VMSTYPE(s) = static_cast<int8_t>(type);
    m.VMS(s, 1) = link;
    m.VMS(s, 2) = p1;
    m.VMS(s, 3) = p2;
    m.VMS_START(s) = start;
    m.VMS_END(s) = end;
  }

  // The clock at the end of interval i, as the loop accumulates it.
  void clock_at(int32_t i) {
    m.SIMCLOCK = 0.0f;
    for (int32_t k = 1; k <= i; ++k) m.SIMCLOCK = m.SIMCLOCK + 60.0f * m.SIMINTERVAL;
  }

  float mph(int32_t l) const { return m.V(l) * 60.0f; }

  std::vector<std::string> blocks() {
    m.units.flush_all();
    return t.dir.lines("fort.900");
  }
};

}  // namespace mervalton::testing
