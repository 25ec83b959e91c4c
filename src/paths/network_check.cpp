// Which destinations each link reaches, from the stored path trees of the
// first computation of a run, and the diagnostic walk that names the link
// or movement that cuts a generation link off from its destination.
#include <cstdint>
#include <unordered_set>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// A path longer than this many minutes counts as no connection.
constexpr float kConnectedMinutes = 1000.0f;
// A drop of the label between two nodes this large marks a prohibited
// movement or a closed link on the way.
constexpr float kBrokenStep = 9999.0f;

int32_t approach_at_end(const Model& m, int32_t l) {
  return m.FORTOBACKLINK(l) - m.BACKPOINTR(m.IDNOD(l)) + 1;
}

}  // namespace

void NETWORK_CHECK(const Model& m, const SlotRows& rows, int32_t d) {
  expect_stored_times(m, d);
  const int32_t n = m.NOOFARCS;
  for (int32_t l = 1; l <= n; ++l) {
    if (is_connector(m.LINK_IDEN(l))) continue;
    // The table keeps the extents of the run that created it.
    if (!m.CONNECTIVITY.contains(l, d)) continue;
    const float v = m.LABELOUT(1, 1, d, m.IDNOD(l), 1, 1, approach_at_end(m, l));
    rows.CONNECTIVITY(l, d) = v > kConnectedMinutes ? 0 : 1;
  }
}

void NETWORK_CHECK(Model& m, int32_t d) {
  NETWORK_CHECK(m, slot_rows(m), d);
}

void BACKTRACKPATH(Model& m, int32_t L, int32_t d) {
  expect_stored_times(m, d);
  int32_t c = m.IDNOD(L);
  int32_t a = approach_at_end(m, L);
  int32_t k = 1;
  int32_t s = 1;
  float p = 0.0f;
  int32_t ru = 0, rd = 0;
  bool f = false;
  // The walk is deterministic in (node, slot, approach): meeting one of
  // these again means the stored pointers loop, and the walk would never end.
  std::unordered_set<int64_t> seen;
  auto key = [&](int32_t node, int32_t slot, int32_t appr) {
    return (static_cast<int64_t>(node) * 256 + slot) * 256 + appr;
  };
  seen.insert(key(c, k, a));

  while (true) {
    if (c == m.DESTINATION(d)) return;
    if (f) return;
    const float v = m.LABELOUT(1, 1, d, c, 1, k, a);
    if (v >= KSP_EMPTY_COST - 1.0f) {
      log_error(m, free_line("please check link ", m.NODENUM(m.IUNOD(L)), "-> ",
                             m.NODENUM(m.IDNOD(L)), " which might be isoloated"));
      return;
    }
    if (s == 1) {
      p = v;
      ru = m.IUNOD(L);
      rd = m.IDNOD(L);
    }
    const int32_t a2 = m.PATHPOINTEROUT3(1, 1, d, c, 1, k, a);
    const int32_t k2 = m.successor_slot(1, 1, d, c, 1, k, a);
    const int32_t c2 = m.PATHPOINTEROUT1(1, 1, d, c, 1, k, a);
    log_error(m, free_line(s, m.NODENUM(c), v, c2));
    // Pointers beyond the tables, or to an approach slot the node does not
    // have, are as broken as missing ones.
    const bool outside =
        c2 > m.NOOFNODES || k2 > m.KAY || (c2 >= 1 && a2 > m.PATHPOINTEROUT1.slots(c2));
    if (a2 < 1 || k2 < 1 || c2 < 1 || outside || p - v >= kBrokenStep) {
      f = true;
      log_error(m, free_line("please check outgoing movements from link ", m.NODENUM(ru), "-> ",
                             m.NODENUM(rd), "due to signal phasing or movement.dat"));
    }
    p = v;
    if (s >= 2) {
      ru = rd;
      rd = c;
    }
    ++s;
    if (!f && !seen.insert(key(c2, k2, a2)).second) {
      log_error(m, free_line("the stored path returns to node", m.NODENUM(c2),
                             "and was followed no further"));
      return;
    }
    c = c2;
    k = k2;
    a = a2;
  }
}

void CHECKGENLINKONCONNECTIVITY(Model& m) {
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    int32_t j = 1;
    while (j <= m.NOOFGENLINKSPERZONE(z)) {
      const int32_t g = m.LINKNOINZONE(z, j);
      bool reaches = false;
      for (int32_t e = 1; e <= m.NOOFDEST_KSP && !reaches; ++e) reaches = m.CONNECTIVITY(g, e) > 0;
      if (reaches) {
        ++j;
      } else if (!m.LOADWEIGHTID(z)) {
        const int32_t count = m.NOOFGENLINKSPERZONE(z);
        for (int32_t q = j; q < count; ++q) m.LINKNOINZONE(z, q) = m.LINKNOINZONE(z, q + 1);
        m.NOOFGENLINKSPERZONE(z) = count - 1;
      } else {
        STOP_RUN(m, free_line("Found invalid generation link in origin.dat file"),
                 free_line("The", j, "th Generation link in zone", z),
                 free_line("is not connected to any destination in network"),
                 free_line("Remove link from generation set specified in"),
                 free_line("Origin.dat or check network connectivity"));
      }
    }
  }
}

}  // namespace mervalton
