// Speed harmonisation: a due event gives its link, and the links listed
// before it in the link's chain, a new flow model over a set distance, so
// that traffic slows down ahead of a shockwave.
#include "linkmodel/linkmodel.h"

namespace mervalton {

void SPEED_HARMONIZATION(Model& m, int32_t link, int32_t model) {
  int32_t i = 1;
  while (i <= m.NOOFSHLINKS && m.LINKS_FOR_SH(i, 1) != link) ++i;
  if (i > m.NOOFSHLINKS) return;
  float d = 0.0f;
  // A chain ends at its break flag, at the distance, or at the table's
  // first row.
  for (int32_t j = i; j >= 1 && m.SH_DISTANCE > d; --j) {
    const int32_t l = m.LINKS_FOR_SH(j, 1);
    if (m.FLOWMODELNUM(l) != static_cast<int8_t>(model)) mark_link_changed(m, l);
    m.FLOWMODELNUM(l) = static_cast<int8_t>(model);
    d = d + m.S(l) + static_cast<float>(m.LINKS_FOR_SH(j, 2) * 999999);
  }
}

}  // namespace mervalton
