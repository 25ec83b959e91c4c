// Node-pair look-ups: turning a path stored as nodes into links, and
// finding approach slots, in the hot loops of movement, loading and
// assignment. Each scans the inbound links of one node (at most 11).
#include "model/network_lookups.h"

#include "model/model.h"

namespace mervalton {

int32_t GETBLINKFROMNODE(Model& m, int32_t i, int32_t j) {
  const int32_t end = m.BACKPOINTR(j + 1);
  for (int32_t k = m.BACKPOINTR(j); k < end; ++k)
    if (m.UNODEOFBACKLINK(k) == i) return k;
  return 0;
}

int32_t GETFLINKFROMNODE(Model& m, int32_t i, int32_t j) {
  const int32_t k = GETBLINKFROMNODE(m, i, j);
  return k == 0 ? 0 : m.BACKTOFORLINK(k);
}

int32_t link_of_nodes(Model& m, int32_t i, int32_t j) {
  if (i < 1 || i > m.NOOFNODES || j < 1 || j > m.NOOFNODES) return 0;
  return GETFLINKFROMNODE(m, i, j);
}

int32_t GETORIGINFLINKFROMNODE(Model& m, int32_t i, int32_t j) {
  const int32_t k = GETBLINKFROMNODE(m, i, j);
  return k == 0 ? 0 : m.ORIGINLINKINDEX(m.BACKTOFORLINK(k));
}

int32_t MOVENOBACKLINK(Model& m, int32_t l1, int32_t l2) {
  const int32_t u = m.IUNOD(l2);
  const int32_t first = m.BACKPOINTR(u);
  const int32_t b = m.FORTOBACKLINK(l1);
  return (b >= first && b < m.BACKPOINTR(u + 1)) ? b - first + 1 : 0;
}

int32_t MOVENOFORLINK(Model& m, int32_t l1, int32_t l2) {
  const int32_t n = m.INLINK(l2, TURN_COUNT);
  for (int32_t a = 1; a <= n && a <= 11; ++a)
    if (m.INLINK(l2, a) == l1) return a;
  return 0;
}

}  // namespace mervalton
