// Node-pair look-ups over the backward star: a look-up scans only the
// links that enter the downstream node, so it is constant time.
#include "core/network_lookups.h"

#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"

namespace mervalton {

int32_t GETBLINKFROMNODE(Model& m, int32_t i, int32_t j) {
  for (int32_t k = m.BACKPOINTR(j); k <= m.BACKPOINTR(j + 1) - 1; ++k)
    if (m.UNODEOFBACKLINK(k) == i) return k;
  return 0;
}

int32_t GETFLINKFROMNODE(Model& m, int32_t i, int32_t j) {
  const int32_t k = GETBLINKFROMNODE(m, i, j);
  return k == 0 ? 0 : m.BACKTOFORLINK(k);
}

int32_t MOVENOBACKLINK(Model& m, int32_t l1, int32_t l2) {
  const int32_t u = m.IUNOD(l2);
  const int32_t b = m.FORTOBACKLINK(l1);
  if (b >= m.BACKPOINTR(u) && b <= m.BACKPOINTR(u + 1) - 1) return b - m.BACKPOINTR(u) + 1;
  return 0;
}

void ERREADEOF(Model& m, std::string_view name) {
  std::string padded(name);
  if (padded.size() < 20) padded.resize(20, ' ');
  STOP_RUN(m, free_line("Error! End-of-file while reading"), free_line(padded));
}

}  // namespace mervalton
