// An ended incident leaves the list of started incidents, and the
// strongest incident still active on its link is found.
#include <cstdint>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "events/capacity_events.h"
#include "events/events.h"

namespace mervalton {

int32_t strongest_active_incident(const Model& m, int32_t l) {
  int32_t j = 0;
  float s = 0.0f;
  for (int32_t k = 1; k <= m.NOOFINCIDENTS; ++k) {
    if (m.INCIL(k) != l || !m.INCISTARTFLAG(k)) continue;
    if (j == 0 || m.INCI(k, 3) >= s) {
      j = k;
      s = m.INCI(k, 3);
    }
  }
  return j;
}

void warn_blocked_generation_link(Model& m, int32_t l, const char* check, bool free_text) {
  const auto text = [&](const char* t) {
    log_warning(m, free_text ? free_line(t) : std::string(t));
  };
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    for (int32_t p = 1; p <= m.NOOFGENLINKSPERZONE(z); ++p) {
      if (m.LINKNOINZONE(z, p) != l) continue;
      log_warning(m, "");
      text("The user completely blocked a generation link");
      log_warning(m, free_line("Link", m.NODENUM(m.IUNOD(l)), "   -->", m.NODENUM(m.IDNOD(l))));
      text(check);
      log_warning(m, free_line("Please check origin.dat for zone", z));
    }
  }
}

void INCI_REMOVE(Model& m, int32_t i, float& s, int32_t& j) {
  const int32_t started = m.NOOFACTINCIDENTS;
  for (int32_t k = 1; k <= started; ++k)
    if (m.INCILIST(k) == i) m.INCILIST(k) = 0;
  for (int32_t k = 1; k <= m.NOOFINCIDENTS; ++k) m.ITP(k) = m.INCILIST(k);
  // The count of starts stays: positions behind the entries written back
  // keep what they held.
  int32_t to = 0;
  for (int32_t k = 1; k <= started; ++k)
    if (m.ITP(k) != 0) m.INCILIST(++to) = m.ITP(k);

  j = strongest_active_incident(m, m.INCIL(i));
  s = j == 0 ? 0.0f : m.INCI(j, 3);
}

}  // namespace mervalton
