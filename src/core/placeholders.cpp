// Stands in for the growable record lists until they are built: a path
// record read within the list.
#include "core/record_lists.h"
#include "model/model.h"

namespace mervalton {

float VHCATT_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field) {
  const VhcAtt& r = m.VHCATT_ARRAY(it).P.at(static_cast<size_t>(index1d - 1));
  switch (field) {
    case 1: return static_cast<float>(r.PATHNODE);
    case 2: return r.ACCUSTOP;
    case 3: return r.ACCUTIME;
    default: return r.LINKTIME;
  }
}

}  // namespace mervalton
