// What a signal plan means beyond its records: which movements each phase
// serves, which movements no phase serves (so the path search must not use
// them), the green share of each signal approach for the permitted-left
// capacity, and the refusal of signs and signals on freeway links.
#include "input/read_signals_tables.h"

#include "core/fixed_layout.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr int8_t MOVE_LEFT = 1;

// The movement onto slot s of link c is served: forward and backward flags.
void serve(Model& m, int32_t c, int32_t p, int32_t s) {
  const int32_t out = m.LLINK(c, s);
  m.MOVEMENT(c, p, s) = 1;
  m.SIGNALPREVENTFOR(c, s) = 0;
  m.SIGNALPREVENTBACK(m.FORTOBACKLINK(out), MOVENOBACKLINK(m, c, out)) = 0;
}

}  // namespace

void signal_tables_reset(Model& m) {
  m.MOVEMENT.fill(0);
  m.SIGNALPREVENTFOR.fill(1);
  m.SIGNALPREVENTBACK.fill(1);
  m.GCRATIO.fill(0.0f);
}

void signal_tables_open_node(Model& m, int32_t n) {
  for (int32_t p = m.BACKPOINTR(n); p < m.BACKPOINTR(n + 1); ++p) {
    const int32_t l = m.BACKTOFORLINK(p);
    const int32_t count = m.LLINK(l, TURN_COUNT);
    for (int32_t s = 1; s <= count; ++s) {
      const int32_t back = m.FORTOBACKLINK(m.LLINK(l, s));
      for (int32_t k = 1; k <= 11; ++k) {
        m.SIGNALPREVENTFOR(l, k) = 0;
        m.SIGNALPREVENTBACK(back, k) = 0;
      }
    }
  }
}

int32_t signal_node_connectors(const Model& m, int32_t g) {
  return m.ICONZONE(g, 1);
}

void signal_tables_mark(Model& m, int32_t a, int32_t c, int32_t p, int32_t g, int32_t k) {
  // A signal at a destination node lets every listed approach reach the
  // node's destination connectors.
  const int32_t zones = m.ICONZONE(g, 1);
  for (int32_t j = 1; j <= zones; ++j) {
    const int32_t z = m.ICONZONE(g, 1 + j);
    m.ALMOV(a, ++k) = m.DESTINATION(m.MASTERDEST(z));
  }

  const int32_t count = m.LLINK(c, TURN_COUNT);
  for (int32_t s = 1; s <= count; ++s) {
    const int32_t to = m.IDNOD(m.LLINK(c, s));
    for (int32_t e = 1; e <= k; ++e) {
      if (m.ALMOV(a, e) == to) {
        serve(m, c, p, s);
        break;
      }
    }
    // A served left turn brings the U-turn onto the reverse link with it.
    if (m.MOVE(c, s) == MOVE_LEFT && m.MOVEMENT(c, p, s) == 1) {
      for (int32_t u = 1; u <= count; ++u) {
        const int32_t back = m.LLINK(c, u);
        if (m.IUNOD(back) == m.IDNOD(c) && m.IDNOD(back) == m.IUNOD(c)) serve(m, c, p, u);
      }
    }
  }
}

void signal_tables_close(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t b = m.FORTOBACKLINK(l);
    for (int32_t s = 1; s <= 11; ++s) {
      if (m.SIGNALPREVENTFOR(l, s) == 1) m.OPENALTY(l, s) = BIGPENALTY;
      if (m.SIGNALPREVENTBACK(b, s) == 1) m.PENALTY(b, s) = BIGPENALTY;
    }
  }

  // Green share per cycle: the phase green at a fixed-time signal, the
  // longest green at an actuated one, one term per appearance.
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t n = m.IDNOD(l);
    const int32_t type = m.NODE(n, 2);
    if (type != CONTROL_PRETIMED && type != CONTROL_ACTUATED) continue;
    const float cycle = static_cast<float>(m.NODE(n, 4));
    const int32_t green_col = type == CONTROL_PRETIMED ? 3 : 2;
    for (int32_t r = m.KGPOINT(n); r < m.KGPOINT(n + 1); ++r) {
      const int32_t approaches = m.NSIGN(r, 5);
      for (int32_t j = 1; j <= approaches; ++j) {
        if (m.NSIGN(r, 5 + j) == l)
          m.GCRATIO(l) = m.GCRATIO(l) + static_cast<float>(m.NSIGN(r, green_col)) / cycle;
      }
    }
  }

  // A freeway carries no signs or signals.
  static const FixedLayout kFreeway("('Signs/Signals found on freeway section from',I7,'  to',I7)");
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    // A freeway may end only at an uncontrolled or yield node.
    if (!is_freeway_group(m.LINK_IDEN(l))) continue;
    const int32_t type = m.NODE(m.IDNOD(l), 2);
    if (type != CONTROL_NONE && type != CONTROL_YIELD)
      STOP_RUN(m, fixed_line(kFreeway, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l))));
  }
}

}  // namespace mervalton
