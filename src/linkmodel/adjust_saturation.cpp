// The discharge rate of an approach's non-left movements, lowered for the
// left turners queued among them: a shared lane loses 5 % per unit share of
// left turners, a left-turn bay takes a flat 5 %.
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {

namespace {

constexpr int8_t MOVE_LEFT = 1;

bool is_left_successor(const Model& m, int32_t link, int32_t next) {
  for (int32_t i = 1; i <= m.MOVE(link, 12); ++i)
    if (m.MOVE(link, i) == MOVE_LEFT && m.LLINK(link, i) == next) return true;
  return false;
}

int32_t queued_left_turners(const Model& m, int32_t link) {
  int32_t n = 0;
  for (int32_t node = m.LINKVEHLIST(link); m.LISTNODE(node).NEXT != 0;
       node = m.LISTNODE(node).NEXT) {
    const int32_t v = m.LISTNODE(node).VHCID;
    if (v > 0 && m.QFLAG(v) && is_left_successor(m, link, m.NEXLINK(v))) ++n;
  }
  return n;
}

}  // namespace

namespace capacity {

float adjusted_saturation_rate(const Model& m, int32_t link, float rate) {
  float f = 0.95f;
  // With a bay the share does not matter, so the list is not walked.
  if (m.BAY(link) < 1) {
    const float p = m.VOLUME(link) > 0 ? static_cast<float>(queued_left_turners(m, link)) /
                                             static_cast<float>(m.VOLUME(link))
                                       : 0.0f;
    f = 1.0f / (1.0f + 0.05f * p);
  }
  return rate * f;
}

}  // namespace capacity

void ADJUST_SATURATION(Model& m, int32_t link, float& rate, int32_t mode) {
  if (mode == 0) {
    rate = m.MAXFLOWRATE(link);
    return;
  }
  if (mode != 1) return;
  rate = capacity::adjusted_saturation_rate(m, link, m.MAXFLOWRATE(link));
}

}  // namespace mervalton
