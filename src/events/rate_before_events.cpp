// The discharge rate a link had before an incident or a work zone lowered
// it. A vehicle that has waited at the link's end takes its share of a
// crossing by this rate: by the lowered rate the share would shrink with
// the capacity and cancel the event out of a standing queue's discharge.
#include <cstdint>

#include "events/capacity_events.h"
#include "events/events.h"

namespace mervalton {

float rate_before_events(const Model& m, int32_t l) {
  const auto k = static_cast<size_t>(l);
  if (k < m.kept_rates_before_events.size() &&
      m.kept_rates_before_events[k] != kNoRateKeptBeforeEvents)
    return m.kept_rates_before_events[k];
  return m.MAXFLOWRATEORIG(l);
}

void keep_rate_before_events(Model& m, int32_t l, float rate) {
  const size_t n = static_cast<size_t>(m.NOOFARCS) + 1;
  if (m.kept_rates_before_events.size() != n)
    m.kept_rates_before_events.assign(n, kNoRateKeptBeforeEvents);
  float& kept = m.kept_rates_before_events[static_cast<size_t>(l)];
  if (kept == kNoRateKeptBeforeEvents) kept = rate;
}

}  // namespace mervalton
