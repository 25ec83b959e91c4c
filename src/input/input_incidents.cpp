// Scheduled capacity events: incidents and work zones with the checks of
// how they combine with each other, with message signs and ramp meters;
// and the opposing approach of every link, which the permitted left-turn
// capacity reads.
#include <cstdint>
#include <initializer_list>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_records.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr int8_t MOVE_THROUGH = 2;

// Two windows on one link are active together when one starts inside the
// other, or both start at the same minute (whatever their ends).
bool active_together(float start_a, float end_a, float start_b, float end_b) {
  return start_a == start_b || (start_b < start_a && start_a < end_b) ||
         (start_a < start_b && start_b < end_a);
}

void warn_link(Model& m, int32_t link, std::initializer_list<const char*> text) {
  log_warning(m, "");
  log_warning(m,
              free_line("Link", m.NODENUM(m.IUNOD(link)), "       ->", m.NODENUM(m.IDNOD(link))));
  for (const char* t : text) log_warning(m, t);
  log_warning(m, "");
}

// A warning for each link that appears twice, not repeated for the link of
// the latest warning.
template <class LinkOf>
void warn_repeated_links(Model& m, int32_t count, LinkOf link_of,
                         std::initializer_list<const char*> text) {
  int32_t last = 0;
  for (int32_t i = 1; i <= count; ++i) {
    for (int32_t j = i + 1; j <= count; ++j) {
      if (link_of(i) == link_of(j) && link_of(i) != last) {
        last = link_of(i);
        warn_link(m, last, text);
      }
    }
  }
}

void find_opposing_approaches(Model& m) {
  // The opposing approach enters the same node from the far side of the
  // through movement; the last through movement that has one decides.
  for (int32_t i = 1; i <= m.NOOFARCS; ++i) {
    for (int32_t s = 1; s <= m.LLINK(i, TURN_COUNT); ++s) {
      if (m.MOVE(i, s) != MOVE_THROUGH) continue;
      const int32_t k = m.LLINK(i, s);
      // the lowest-numbered link from the far end of k back to its start
      const int32_t j = GETFLINKFROMNODE(m, m.IDNOD(k), m.IUNOD(k));
      if (j == 0) continue;
      m.OPP_LINKP(i) = j;
      m.OPP_LANE(i) = m.NLANES(j);
    }
  }
}

}  // namespace

void read_incident_records(Model& m, UnitFile& f, StopLineForm form) {
  for (int32_t i = 1; i <= m.NOOFINCIDENTS; ++i) {
    int32_t up = 0, down = 0;
    {
      FreeRead rd(f);
      rd >> up >> down >> m.INCI(i, 1) >> m.INCI(i, 2) >> m.INCI(i, 3);
      rd.end_or_stop(m, "two node numbers, start, end and severity");
    }
    // Of parallel links the last one holds the incident.
    const int32_t iu = internal_node(m, up), id = internal_node(m, down);
    for (int32_t j = 1; j <= m.NOOFARCS && iu != 0 && id != 0; ++j)
      if (m.IUNOD(j) == iu && m.IDNOD(j) == id) m.INCIL(i) = j;
    if (m.INCIL(i) == 0) {
      STOP_RUN(m, stop_line(form, "INPUT ERROR : incident data file"),
               stop_line(form, "check the incident link"), free_line("for incident number", i));
    }
  }
}

void input_incidents(Model& m) {
  read_incident_records(m, m.units.at(INCIDENT_UNIT), StopLineForm::AsText);
  find_opposing_approaches(m);
}

void input_work_zones(Model& m) {
  UnitFile& f = m.units.at(WORKZONE_UNIT);
  for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
    WORKZONE_REC& z = m.WORKZONE(w);
    int32_t up = 0, down = 0;
    {
      FreeRead rd(f);
      rd >> up >> down >> z.WZ_START >> z.WZ_END >> z.WZ_CAPREDUCTION >> z.WZ_SPEEDLIMIT >>
          z.WZ_DISCHARGE;
      rd.end_or_stop(
          m, "two node numbers, start, end, capacity reduction, speed limit and discharge rate");
    }
    z.WZ_UNODE = internal_node(m, up);
    z.WZ_DNODE = internal_node(m, down);
    // The work zone is found again by its node pair during the run.
    if (z.WZ_UNODE == 0 || z.WZ_DNODE == 0 || GETFLINKFROMNODE(m, z.WZ_UNODE, z.WZ_DNODE) == 0) {
      STOP_RUN(m, free_line("INPUT ERROR : WorkZone.dat: no link", up, "->", down,
                            "for work zone number", w));
    }
    // More than the whole link cannot be taken away; a closure (1) stays.
    if (z.WZ_CAPREDUCTION > 1.0f) {
      STOP_RUN(m, free_line("INPUT ERROR : WorkZone.dat: capacity reduction", z.WZ_CAPREDUCTION,
                            "above 1 for work zone number", w));
    }
    // The link's speed-density curve needs a free-flow speed of 1 mph at
    // least under the work zone's limit, as under the link's own.
    const int32_t l = GETFLINKFROMNODE(m, z.WZ_UNODE, z.WZ_DNODE);
    if (int64_t{z.WZ_SPEEDLIMIT} + m.VFADJUST(l) < 1) {
      STOP_RUN(
          m, free_line("INPUT ERROR : WorkZone.dat: speed limit", z.WZ_SPEEDLIMIT, "gives link", up,
                       "->", down, "a free-flow speed below 1 mph for work zone number", w));
    }
  }

  for (int32_t i = 1; i <= m.NOOFWORKZONES; ++i) {
    for (int32_t j = 2; j <= m.NOOFWORKZONES; ++j) {
      const WORKZONE_REC& a = m.WORKZONE(i);
      const WORKZONE_REC& b = m.WORKZONE(j);
      if (j == i || a.WZ_UNODE != b.WZ_UNODE || a.WZ_DNODE != b.WZ_DNODE) continue;
      if (active_together(a.WZ_START, a.WZ_END, b.WZ_START, b.WZ_END)) {
        STOP_RUN(m, "Multiple work zones were found active on same link",
                 "Please review workzone.dat and adjust start and end",
                 "times for the workzones specified on same link");
      }
    }
  }

  for (int32_t i = 1; i <= m.NOOFINCIDENTS && m.NOOFWORKZONES >= 1; ++i) {
    const int32_t l = m.INCIL(i);
    for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
      if (m.IUNOD(l) == m.WORKZONE(w).WZ_UNODE && m.IDNOD(l) == m.WORKZONE(w).WZ_DNODE) {
        warn_link(
            m, l,
            {"Has a work zone and an incident specified",
             "simultaneously. The work zone will override the", "incident when both are active"});
      }
    }
  }

  warn_repeated_links(m, m.NOOFINCIDENTS, [&](int32_t i) { return m.INCIL(i); },
                      {"Has multiple incidents specified on it",
                       "The incident with the highest severity will govern",
                       "when more than one incident is active"});
  warn_repeated_links(
      m, m.NOOFVMS, [&](int32_t i) { return m.VMS(i, 1); },
      {"Has multiple VMS signs specified on it",
       "The mandatory detour VMS will always govern, followed",
       "by the optional detour, and congestion warning", "when more than one VMS is active",
       "Speed advisory VMS can coexist with any other VMS"});

  for (int32_t i = 1; i <= m.NOOFRAMPS; ++i) {
    for (int32_t j = i + 1; j <= m.NOOFRAMPS; ++j) {
      if (m.DETECTOR_RAMP(i) != m.DETECTOR_RAMP(j)) continue;
      if (active_together(m.RAMP_START(i), m.RAMP_END(i), m.RAMP_START(j), m.RAMP_END(j))) {
        STOP_RUN(m, "", "Multiple ramp meters were found active on same link",
                 "MERVALTON does not support multiple ramp meters",
                 "Please review ramp.dat and delete multiple ramps", "");
      }
    }
  }
}

}  // namespace mervalton
