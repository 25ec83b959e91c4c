// Numbers the stored labels of one destination slot and class pair so
// that every label's successor carries a smaller number: the re-costing
// between full searches can then update them all in one ascending pass.
#include "model/model.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

struct LabelRef {
  int32_t node, slot, approach, interval;
};

// A successor with a coordinate outside the tables ends its chain like a
// missing one, so a corrupt pointer can never index past them.
bool valid(const Model& m, const LabelRef& l) {
  return l.node >= 1 && l.node <= m.NOOFNODES && l.slot >= 1 && l.slot <= m.KAY &&
         l.approach >= 1 && l.approach <= m.NOOFAPPROACH && l.interval >= 1 &&
         l.interval <= m.NOOFPATHINT;
}

}  // namespace

void KSPCOST_PRIORITIES(Model& m) {
  const int32_t lt = m.CURLT, ioc = m.CURIOC, d = m.CURDESTSLOT;
  const int32_t K = m.KAY, T = m.NOOFPATHINT, A = m.NOOFAPPROACH;
  int32_t number = 1;

  for (int32_t a = 1; a <= A; ++a)
    for (int32_t k = 1; k <= K; ++k)
      for (int32_t t = 1; t <= T; ++t)
        for (int32_t n = 1; n <= m.NOOFNODES; ++n)
          for (int32_t c2 = 1; c2 <= m.NOOFIOC; ++c2)
            for (int32_t c1 = 1; c1 <= m.NOOFLT; ++c1) m.PRIORITY(c1, c2, d, n, t, k, a) = 0;

  const int32_t dest = m.DESTINATION(d);
  if (dest >= 1)
    for (int32_t a = 1; a <= A; ++a)
      for (int32_t t = 1; t <= T; ++t)
        for (int32_t k = 1; k <= K; ++k) m.PRIORITY(lt, ioc, d, dest, t, k, a) = 1;

  auto priority = [&](const LabelRef& l) -> int32_t& {
    return m.PRIORITY(lt, ioc, d, l.node, l.interval, l.slot, l.approach);
  };

  for (int32_t i = 1; i <= m.NOOFNODES; ++i) {
    if (i == m.KSP_DESTNODE) continue;
    if (!(m.LABELOUTCOST(lt, ioc, d, i, 1, 1, 1) < KSP_EMPTY_COST)) continue;
    int32_t used = m.BACKPOINTR(i + 1) - m.BACKPOINTR(i) + 1;
    if (used > A) used = A;
    for (int32_t a = 1; a <= used; ++a) {
      for (int32_t k = 1; k <= K; ++k) {
        for (int32_t t = 1; t <= T; ++t) {
          int32_t depth = 0;
          LabelRef l{i, k, a, t};
          while (valid(m, l) && priority(l) == 0) {
            ++depth;
            m.TRACK(depth, 1) = l.node;
            m.TRACK(depth, 2) = l.slot;
            m.TRACK(depth, 3) = l.approach;
            m.TRACK(depth, 4) = l.interval;
            // A label on the current chain is marked, so successor columns
            // that loop back end the chain instead of walking for ever.
            priority(l) = -1;
            l = LabelRef{m.PATHPOINTEROUT1(lt, ioc, d, l.node, l.interval, l.slot, l.approach),
                         m.PATHPOINTEROUT2(lt, ioc, d, l.node, l.interval, l.slot, l.approach),
                         m.PATHPOINTEROUT3(lt, ioc, d, l.node, l.interval, l.slot, l.approach),
                         m.PATHPOINTEROUT4(lt, ioc, d, l.node, l.interval, l.slot, l.approach)};
          }
          for (; depth > 0; --depth) {
            ++number;
            const LabelRef top{m.TRACK(depth, 1), m.TRACK(depth, 2), m.TRACK(depth, 3),
                               m.TRACK(depth, 4)};
            priority(top) = number;
            for (int32_t c = 1; c <= 4; ++c) m.PP(lt, ioc, d, number, c) = m.TRACK(depth, c);
          }
        }
      }
    }
  }
  m.TOTALPRIORITY(lt, ioc, d) = number;
}

}  // namespace mervalton
