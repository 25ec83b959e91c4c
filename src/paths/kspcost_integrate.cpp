// Keeps one finished search as the stored path tree of its destination
// slot and class pair, the routing state that loading, en-route switching
// and the assignment read, together with the cost ranks of every list.
#include <vector>

#include "model/model.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// Approach slots a node has in the tables: its entering links and the slot
// of paths that begin there.
std::vector<int32_t> approach_caps(const Model& m) {
  std::vector<int32_t> cap(static_cast<size_t>(m.NOOFNODES));
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    const int32_t used = m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1;
    cap[static_cast<size_t>(n - 1)] = used < m.NOOFAPPROACH ? used : m.NOOFAPPROACH;
  }
  return cap;
}

// The copy: every place of every node, used or not, so nothing of the
// slot's previous tree remains. Walks the tables directly: the node is the
// fastest subscript of the workspace and follows the class pair and slot
// subscripts in the stored tables.
void copy_labels(Model& m, const std::vector<int32_t>& cap) {
  const int64_t N = m.LABEL.size(1), T = m.LABEL.size(2), K = m.LABEL.size(3);
  const int64_t A = m.LABEL.size(4);
  const int32_t kay = m.KAY;
  const int64_t sn = m.LABELOUT.size(1) * m.LABELOUT.size(2) * m.LABELOUT.size(3);
  const int64_t st = sn * N, sk = st * T, sa = sk * K;
  const int64_t wt = N, wk = N * T, wa = N * T * K;
  const int64_t pc = N * T * K, pa = pc * 4;

  float* out = &m.LABELOUT(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  float* outcost = &m.LABELOUTCOST(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int32_t* p1 = &m.PATHPOINTEROUT1(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int8_t* p2 = &m.PATHPOINTEROUT2(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int8_t* p3 = &m.PATHPOINTEROUT3(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int32_t* p4 = &m.PATHPOINTEROUT4(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  const float* lab = m.LABEL.data();
  const float* labcost = m.LABELCOST.data();
  const int32_t* pp = m.PATHPOINTER.data();

  for (int64_t a = 1; a <= A; ++a) {
    for (int64_t k = 1; k <= kay; ++k) {
      for (int64_t t = 1; t <= T; ++t) {
        const int64_t w = (t - 1) * wt + (k - 1) * wk + (a - 1) * wa;
        const int64_t o = (t - 1) * st + (k - 1) * sk + (a - 1) * sa;
        const int64_t q = (t - 1) * wt + (k - 1) * wk + (a - 1) * pa;
        for (int64_t n = 0; n < N; ++n) {
          if (a > cap[static_cast<size_t>(n)]) continue;
          const int64_t so = o + n * sn;
          outcost[so] = labcost[w + n];
          out[so] = lab[w + n];
          p1[so] = pp[q + n];
          p2[so] = static_cast<int8_t>(pp[q + n + pc]);
          p3[so] = static_cast<int8_t>(pp[q + n + 2 * pc]);
          p4[so] = pp[q + n + 3 * pc];
        }
      }
    }
  }
}

}  // namespace

void KSPCOST_INTEGRATE(Model& m) {
  if (m.NOOFNODES <= 0 || m.NOOFPATHINT <= 0 || m.KAY <= 0) return;
  const std::vector<int32_t> cap = approach_caps(m);
  copy_labels(m, cap);

  // The ranks count down from K along the list from its most expensive
  // label; a pointer outside 1..K is read as slot 1.
  const int32_t K = m.KAY, lt = m.CURLT, ioc = m.CURIOC, d = m.CURDESTSLOT;
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    if (!(m.LABELCOST(n, 1, 1, 1) < KSP_EMPTY_COST)) continue;
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
      for (int32_t a = 1; a <= cap[static_cast<size_t>(n - 1)]; ++a) {
        int32_t r = K;
        int32_t s = m.FIRSTLABEL(n, t, a);
        m.LABELPOINTEROUT(lt, ioc, d, n, t, r, a) = static_cast<int8_t>(s);
        while (r > 1) {
          --r;
          s = (s >= 1 && s <= m.NOOFKPATHS) ? m.LABELPOINTER(n, t, s, a) : 0;
          if (s < 1 || s > m.NOOFKPATHS) s = 1;
          m.LABELPOINTEROUT(lt, ioc, d, n, t, r, a) = static_cast<int8_t>(s);
        }
      }
    }
  }
}

}  // namespace mervalton
