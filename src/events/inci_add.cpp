// A starting incident joins the list of started incidents; one that all
// but closes a link on which traffic enters the network is reported.
#include <cstdint>

#include "events/capacity_events.h"
#include "events/events.h"

namespace mervalton {

namespace {

// Above this share of capacity lost, vehicles can hardly enter the
// network on the link.
constexpr float kBlockingShare = 0.99f;

}  // namespace

void INCI_ADD(Model& m, int32_t i) {
  m.NOOFACTINCIDENTS += 1;
  m.INCILIST(m.NOOFACTINCIDENTS) = i;
  // Tested on the severity as read, before any cap.
  if (m.INCI(i, 3) > kBlockingShare)
    warn_blocked_generation_link(m, m.INCIL(i), "Please check incident.dat", false);
}

}  // namespace mervalton
