// "origin.dat": the generation links on which each zone's vehicles enter
// the network, and how the zone's demand is split among them (by loading
// weights, or by lane-miles). With equilibrium or system-optimal users each
// zone also gets a virtual origin node with connectors to its generation
// links, so that the path search has one start node per zone. The file is
// read four times because what each pass needs becomes known at different
// points of the input.
#include <algorithm>
#include <cmath>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "model/network_lookups.h"

namespace mervalton::input {

namespace {

constexpr int32_t MAX_GENLINKS_PER_ZONE = 1000;
constexpr int32_t MAX_ZONES_PER_GENLINK = 9;

struct ZoneRecord {
  int32_t zone = 0, links = 0, weighted = 0;
};
struct GenLinkRecord {
  int32_t up = 0, down = 0;
  float weight = 0.0f;
};

[[noreturn]] void stop_reading(Model& m) {
  STOP_RUN(m, "Error when reading origin.dat");
}

ZoneRecord read_zone(Model& m, int32_t z) {
  ZoneRecord k;
  FreeRead r(m.units.at(ORIGIN_UNIT));
  r >> k.zone >> k.links >> k.weighted;
  if (r.end() != ReadStatus::Ok) stop_reading(m);
  // A count of 0 or below gives the zone no generation links. It is kept as
  // 0, the one count every reader of the table takes for a zone without
  // them: a negative count would slip past their tests and have vehicles
  // drawn onto a link position below the first.
  m.NOOFGENLINKSPERZONE(z) = std::max(k.links, 0);
  // The zone tables have room for 1000 generation links per zone.
  if (k.links > MAX_GENLINKS_PER_ZONE)
    STOP_RUN(m, "Error in origin.dat",
             free_line("zone", z, "has", k.links, "generation links; at most 1000 are allowed"));
  return k;
}

GenLinkRecord read_link(Model& m, bool examined) {
  GenLinkRecord k;
  FreeRead r(m.units.at(ORIGIN_UNIT));
  r >> k.up >> k.down >> k.weight;
  if (r.end() != ReadStatus::Ok && examined) stop_reading(m);
  return k;
}

[[noreturn]] void stop_missing_link(Model& m, const GenLinkRecord& k, int32_t z) {
  STOP_RUN(m, "Error in origin.dat",
           free_line("Link", k.up, "  ->", k.down, "   does not exit for zone", z),
           "If the link does in fact exist in network.dat, then check if the number of",
           "generation links is mis-specified for any of the zones");
}

// The node an origin connector leads to must be a node of "network.dat".
int32_t upstream_file_node(Model& m, const GenLinkRecord& k, int32_t z) {
  int32_t n = node_of(m, k.up);
  if (n < 1 || n > m.NOOFNODES_FILE) stop_missing_link(m, k, z);
  return n;
}

int32_t generation_link(Model& m, const GenLinkRecord& k, int32_t z) {
  int32_t up = node_of(m, k.up), down = node_of(m, k.down);
  int32_t l = (up > 0 && down > 0) ? GETFLINKFROMNODE(m, up, down) : 0;
  if (l == 0) stop_missing_link(m, k, z);
  return l;
}

}  // namespace

void origin_first_pass(Model& m, InputWork& w) {
  bool injected = m.fail_allocation && m.fail_allocation("CONNECTORTOORIGINFLAG");
  if (injected ||
      !w.CONNECTORTOORIGINFLAG.allocate_dims({ext(m.NOOFNODES_FILE)}, "CONNECTORTOORIGINFLAG"))
    STOP_RUN(m, "allocate ConnectorToOriginFlag error -\t   insufficient memory");
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    w.CONNECTORTOORIGINFLAG.fill(0);
    ZoneRecord zr = read_zone(m, z);
    for (int32_t j = 1; j <= zr.links; ++j) {
      GenLinkRecord k = read_link(m, true);
      int32_t n = upstream_file_node(m, k, z);
      if (w.CONNECTORTOORIGINFLAG(n) == 0) {
        w.CONNECTORTOORIGINFLAG(n) = 1;
        ++m.NOOFARCS;
      }
    }
  }
  m.units.at(ORIGIN_UNIT).rewind();
}

void origin_second_pass(Model& m, InputWork& w) {
  ++m.network_version;  // origin connectors
  const bool connectors = m.SOFLAG == 1 || m.UEFLAG == 1;
  // An origin connector takes in what three lanes of a generation link do.
  constexpr int8_t kLanes = 3;
  const ConnectorKind kind{LINKTYPE_ORIGINCONNECTOR, kLanes, 1.0f,
                           m.ENTRYFLOWRATE * static_cast<float>(kLanes) * m.SIMINTERVAL / 60.0f};
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    if (w.CONNECTORTOORIGINFLAG.allocated()) w.CONNECTORTOORIGINFLAG.fill(0);
    ZoneRecord zr = read_zone(m, z);
    if (zr.zone != z) {
      if (z > 2)
        STOP_RUN(m, "Error in origin.dat", "Incorrect number of generation links for",
                 free_line("zone", z - 2, "   or zone", z - 1));
      STOP_RUN(m, "Error in origin.dat", "Incorrect number of generation links for",
               free_line("zone", z - 1));
    }
    for (int32_t j = 1; j <= zr.links; ++j) {
      GenLinkRecord k = read_link(m, false);
      if (!connectors) continue;
      int32_t n = upstream_file_node(m, k, z);
      if (w.CONNECTORTOORIGINFLAG(n) != 0) continue;
      ++w.connectors;
      const int32_t l = m.NOOFARCS_FILE + w.connectors;
      // Pass 1 counted these connectors from the same records.
      if (l > m.NOOFARCS) stop_reading(m);
      make_zone_connector(m, l, m.ORIGIN(z), n, kind);
      w.CONNECTORTOORIGINFLAG(n) = 1;
    }
  }
  m.units.at(ORIGIN_UNIT).rewind();
}

void origin_third_pass(Model& m) {
  static const FixedLayout hot_link("('link ',I5,' -->',I5,' is an HOT/HOV link')");
  static const FixedLayout in_zone("('It cannot be a generation link in zone',I3)");
  static const FixedLayout freeway(
      "('link ',I5,' -->',I5,' is highway/freeway that ','\t',' is specified as a generation "
      "link')");
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    ZoneRecord zr = read_zone(m, z);
    for (int32_t j = 1; j <= zr.links; ++j) {
      GenLinkRecord k = read_link(m, true);
      int32_t l = generation_link(m, k, z);
      int32_t type = m.LINK_IDEN(l);
      if (has_managed_lanes(type)) {
        log_warning(m, "Check origin.dat and netowrk.dat");
        log_warning(m, fixed_line(hot_link, k.up, k.down));
        log_warning(m, fixed_line(in_zone, z));
      } else if (type == LINKTYPE_FREEWAY) {
        log_warning(m, fixed_line(freeway, k.up, k.down));
        log_warning(m, free_line("Freeways are not recommended to be specified as       generation "
                                 "links unless they are on the boundaries"));
        log_warning(m, free_line("Check origin.dat for zone", z));
      }
      m.LINKNOINZONE(z, j) = l;
    }
  }
  m.units.at(ORIGIN_UNIT).rewind();
}

void origin_fourth_pass(Model& m) {
  static const FixedLayout not_in_zone(
      "('Link',I7,'  -->',I7,' receives demand from zone',I6,' not a physical zone for both "
      "nodes')");
  static const FixedLayout freeway("('link ',I5,' -->',I5,' is highway/freeway')");
  static const FixedLayout in_zone("('It cannot be a generation link in zone',I3)");
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    float sum = 0.0f;
    ZoneRecord zr = read_zone(m, z);
    if (zr.weighted > 0) m.LOADWEIGHTID(z) = true;
    for (int32_t j = 1; j <= zr.links; ++j) {
      GenLinkRecord k = read_link(m, true);
      int32_t up = node_of(m, k.up), down = node_of(m, k.down);
      bool in = (up > 0 && m.IZONE(up) == z) || (down > 0 && m.IZONE(down) == z);
      if (!in) log_warning(m, fixed_line(not_in_zone, k.up, k.down, z));
      int32_t l = generation_link(m, k, z);
      if (m.LINK_IDEN(l) == LINKTYPE_FREEWAY) {
        log_warning(m, "Check origin.dat");
        log_warning(m, fixed_line(freeway, k.up, k.down));
        log_warning(m, fixed_line(in_zone, z));
      }
      m.LINKNOINZONE(z, j) = l;
      if (m.LOADWEIGHTID(z)) {
        sum += k.weight;
        m.LOADWEIGHT(l) = k.weight;
        m.TOTALLINKLENPERZONE(z) += m.LOADWEIGHT(l);
      } else {
        m.TOTALLINKLENPERZONE(z) += m.XL(l);
      }
    }
    if (m.LOADWEIGHTID(z) && std::fabs(1.0f - sum) > 0.0001f)
      STOP_RUN(m, "Error in origin.dat",
               free_line("The sum of loading weights in zone", z, "is not 1.0"));
  }

  // Zones that load each link, in ascending zone order.
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t j = 1; j <= m.NOOFGENLINKSPERZONE(z); ++j) {
      int32_t l = m.LINKNOINZONE(z, j);
      if (m.IGENZONE(l, 1) >= MAX_ZONES_PER_GENLINK)
        STOP_RUN(m, "Error in origin.dat",
                 free_line("link", m.NODENUM(m.IUNOD(l)), "-->", m.NODENUM(m.IDNOD(l)),
                           "is a generation link of more than 9 zones"));
      m.IGENZONE(l, 1) += 1;
      m.IGENZONE(l, 1 + m.IGENZONE(l, 1)) = z;
    }
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    if (m.IGENZONE(l, 1) > 0 && m.IDNOD(l) > m.NOOFNODES_FILE)
      log_error(m, "errors: iGenZone contains connectors");
}

}  // namespace mervalton::input
