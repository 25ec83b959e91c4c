// Transit buses: start time, dwell time, starting link and the route list
// of each bus, which ends at the virtual destination node of the zone of
// its last route node.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"

namespace mervalton {

namespace {

constexpr int32_t kMaxRouteNodes = 1000;
const char* const kBusError = "INPUT ERROR : bus data file";

}  // namespace

void input_buses(Model& m) {
  if (m.NOOFBUSES < 1) return;
  // The bus arrays keep the size of the first run.
  if (m.NOOFBUSES > m.BUSSTART.size(1)) {
    STOP_RUN(
        m, free_line("INPUT ERROR : bus data file lists", m.NOOFBUSES,
                     "buses, more than the first run's", static_cast<int32_t>(m.BUSSTART.size(1))));
  }
  UnitFile& f = m.units.at(BUS_UNIT);
  m.LASTBUSSTART = 0.0f;
  // Values a failed read does not reach keep those of the bus before.
  int32_t up = 0, down = 0;
  std::vector<int32_t> route(kMaxRouteNodes + 1, 0), stops(kMaxRouteNodes + 1, 0);

  for (int32_t b = 1; b <= m.NOOFBUSES; ++b) {
    {
      FreeRead rd(f);
      rd >> up >> down >> m.BUSSTART(b) >> m.BUSDWELL(b) >> m.NOBUSNODE(b);
    }
    const int32_t n = m.NOBUSNODE(b);
    if (n < 1 || n > kMaxRouteNodes) {
      STOP_RUN(m, free_line("INPUT ERROR : bus data file: number of route nodes", n,
                            "for bus number", b, "must be 1 to 1000"));
    }
    {
      FreeRead rd(f);
      for (int32_t k = 1; k <= n; ++k) rd >> route[k];
    }
    {
      FreeRead rd(f);
      for (int32_t k = 1; k <= n; ++k) rd >> stops[k];
    }

    for (int32_t k = 1; k <= n; ++k) {
      const int32_t node = internal_node(m, route[k]);
      if (node == 0)
        STOP_RUN(m, kBusError, free_line("node", route[k], " doesnot exist"),
                 free_line("for bus number", b));
      BUSATT_INSERT(m, b, k, 1, node);
      BUSATT_INSERT(m, b, k, 2, stops[k]);
    }
    for (int32_t k = 2; k <= n; ++k) {
      if (link_between(m, route[k - 1], route[k]) == 0) {
        STOP_RUN(m, kBusError, free_line("link ", route[k - 1], "->", route[k], " doesnot exist"),
                 free_line(" for bus number", b));
      }
    }
    // The bus leaves the network at the virtual destination node of the
    // first zone that lists its last route node.
    const int32_t last = internal_node(m, route[n]);
    if (m.ICONZONE(last, 1) == 0) {
      STOP_RUN(
          m, kBusError,
          free_line("final node ", route[n], "for bus number", b, " is not a destination node"));
    }
    BUSATT_INSERT(m, b, n + 1, 1, m.DESTINATION(m.MASTERDEST(m.ICONZONE(last, 2))));
    BUSATT_INSERT(m, b, n + 1, 2, 0);

    m.LASTBUSSTART = std::max(m.LASTBUSSTART, m.BUSSTART(b));

    const int32_t iu = internal_node(m, up), id = internal_node(m, down);
    m.BUSLINK(b) = 0;
    for (int32_t l = 1; l <= m.NOOFARCS && iu != 0 && id != 0; ++l) {
      if (m.IUNOD(l) == iu && m.IDNOD(l) == id) {
        m.BUSLINK(b) = l;
        break;
      }
    }
    if (m.BUSLINK(b) == 0)
      STOP_RUN(m, kBusError, "check the starting link", free_line("for bus number", b));
  }
}

}  // namespace mervalton
