// Turning movements: which links a vehicle may take at the end of each
// link, the U-turn switch with its corrections, the movements onto the
// destination connectors of the node, and the through code out of origin
// connectors. Node transfer, capacities and signal plans read these codes.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr int8_t MOVE_UTURN = 6;
constexpr int8_t MOVE_TODEST1 = 7;
constexpr int8_t MOVE_TODEST2 = 8;

void warn_block(Model& m, std::initializer_list<std::string> lines) {
  for (const auto& l : lines) log_warning(m, l);
}

[[noreturn]] void stop_movement(Model& m, const char* what, int32_t rec, std::string last) {
  STOP_RUN(m, "INPUT ERROR : movement data file", what, free_line("for line number", rec),
           std::move(last));
}

// The zones that use a node as a destination node, in zone and connector
// order: the first two (at most two may) and how many there are.
struct ZonesAt {
  int32_t zone[2] = {0, 0};
  int32_t found = 0;
};

// By external node number, looked up once for the whole file: each record
// would otherwise scan every connector of every zone.
std::unordered_map<int32_t, ZonesAt> zones_by_destination_node(const Model& m) {
  std::unordered_map<int32_t, ZonesAt> at;
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t j = 1; j <= m.NOOFCONSPERZONE(z); ++j) {
      ZonesAt& e = at[m.CONNOINZONE(z, j)];
      if (e.found < 2) e.zone[e.found] = z;
      ++e.found;
    }
  return at;
}

// How often each link is some zone's generation link, by link number.
std::vector<int32_t> generation_link_counts(const Model& m) {
  std::vector<int32_t> count(static_cast<size_t>(std::max(m.NOOFARCS, 0)) + 1, 0);
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t k = 1; k <= m.NOOFGENLINKSPERZONE(z); ++k) {
      const int32_t l = m.LINKNOINZONE(z, k);
      if (l >= 1 && l <= m.NOOFARCS) ++count[static_cast<size_t>(l)];
    }
  return count;
}

}  // namespace

void input_movements(Model& m) {
  static const FixedLayout layout("(8I7)");
  UnitFile& f = m.units.at(MOVEMENT_UNIT);
  // Made when a record first asks, as the scans they replace were.
  std::optional<std::unordered_map<int32_t, ZonesAt>> zones_at;
  std::vector<int32_t> generation_count;

  for (int32_t rec = 1; rec <= m.NOOFARCS_FILE; ++rec) {
    if (f.at_eof()) ERREADEOF(m, "movement.dat");
    int32_t fld[9] = {};
    {
      FixedRead r(f, layout);
      for (int k = 1; k <= 8; ++k) r >> fld[k];
      if (r.end() != ReadStatus::Ok) STOP_RUN(m, "Error when reading movement.dat");
    }
    const int32_t up = fld[1], node = fld[2], uturn_switch = fld[8];

    // The virtual destination nodes of the zones that use this node as a
    // destination node (at most two zones may).
    int32_t dest_node[2] = {0, 0};
    if (!zones_at) zones_at = zones_by_destination_node(m);
    if (const auto e = zones_at->find(node); e != zones_at->end())
      for (int32_t k = 0; k < 2 && k < e->second.found; ++k)
        dest_node[k] = m.NODENUM(m.DESTINATION(m.MASTERDEST(e->second.zone[k])));

    const int32_t i = (up != 0 && node != 0) ? link_between(m, up, node) : 0;
    int32_t out[8] = {};  // outbound links of fields 3..7
    for (int k = 3; k <= 7; ++k)
      if (fld[k] != 0 && node != 0) out[k] = link_between(m, node, fld[k]);
    const int32_t c1 = dest_node[0] ? link_between(m, node, dest_node[0]) : 0;
    const int32_t c2 = dest_node[1] ? link_between(m, node, dest_node[1]) : 0;

    if (i == 0) {
      STOP_RUN(m, "INPUT ERROR : movement data file", "check the upstream and down stream",
               free_line("nodes for line number", rec), free_line(m.IUNOD(rec), m.IDNOD(rec)));
    }

    // The U-turn switch, with its corrections: none on freeway classes, always
    // allowed on generation links, none where no reverse link exists.
    const int32_t r = GETBLINKFROMNODE(m, internal_node(m, node), internal_node(m, up));
    int32_t u = 0;
    if (r >= 1) {
      if (uturn_switch < INT8_MIN || uturn_switch > INT8_MAX) {
        STOP_RUN(m, "INPUT ERROR : movement data file", "check the u-turn switch",
                 free_line("for line number", rec), free_line(up, node, uturn_switch));
      }
      m.UTURNFLAG(i) = static_cast<int8_t>(uturn_switch);
      if (!is_freeway_class_or_group(m.LINK_IDEN(i))) u = link_between(m, node, up);
    }
    if (r >= 1 && u == 0 && uturn_switch == 1) {
      m.UTURNFLAG(i) = 0;
      warn_block(
          m, {"", "A u-turn has been specified on a freeway", free_line("link", up, "   -->", node),
              "The u-turn has been internally prohibited", ""});
    }
    if (r >= 1 && uturn_switch == 0) {
      // Once for each zone that generates on it.
      if (generation_count.empty()) generation_count = generation_link_counts(m);
      for (int32_t k = 0; k < generation_count[static_cast<size_t>(i)]; ++k) {
        m.UTURNFLAG(i) = 1;
        warn_block(m, {"", "The user prohibited u-turn on a generation link",
                       free_line("link", up, "   -->", node),
                       "The u-turn has been internally allowed", ""});
      }
    }
    if (r == 0 && uturn_switch == 1) {
      m.UTURNFLAG(i) = 0;
      warn_block(m, {"", "A u-turn has been specified on a link where",
                     "a u-turn does not physically exist", free_line("Link", up, "   -->", node),
                     "The u-turn has been internally prohibited", ""});
    }

    if (fld[3] != 0 && out[3] == 0)
      stop_movement(m, "check the left turning movement", rec, free_line(0, fld[3]));
    if (fld[4] != 0 && out[4] == 0)
      stop_movement(m, "check the through movement", rec, free_line(0, fld[4]));
    if (fld[5] != 0 && out[5] == 0)
      stop_movement(m, "check the right turning movement", rec, free_line(0, fld[5]));
    if (fld[6] != 0 && out[6] == 0)
      stop_movement(m, "check the other movement", rec, free_line(up, node, 0, fld[6]));
    if (fld[7] != 0 && out[7] == 0)
      stop_movement(m, "check the other_i1 movement", rec, free_line(up, node, 0, fld[7]));

    // Forward codes: the first rule that names the successor gives its code.
    for (int32_t s = 1; s <= m.LLINK(i, TURN_COUNT); ++s) {
      const int32_t o = m.LLINK(i, s);
      int8_t code = 0;
      for (int k = 3; k <= 7 && code == 0; ++k)
        if (o == out[k]) code = static_cast<int8_t>(k - 2);
      if (code == 0 && o == u && m.UTURNFLAG(i) == 1) code = MOVE_UTURN;
      if (code == 0 && o == c1) code = MOVE_TODEST1;
      if (code == 0 && o == c2) code = MOVE_TODEST2;
      if (code == 0) continue;
      m.MOVE(i, s) = code;
      m.GEOPREVENTFOR(i, s) = 0;
      m.GEOPREVENTBACK(m.FORTOBACKLINK(o), MOVENOBACKLINK(m, i, o)) = 0;
    }

    // Backward codes: a later link of this order that is the same link
    // overwrites the code; the reverse link is coded whatever the switch.
    const int32_t seen_from[9] = {0, out[3], out[4], out[5], out[6], out[7], u, c1, c2};
    for (int8_t code = 1; code <= 8; ++code) {
      const int32_t o = seen_from[code];
      if (o == 0) continue;
      for (int32_t k = 1; k <= m.INLINK(o, TURN_COUNT); ++k) {
        if (m.INLINK(o, k) == i) {
          m.MOVEIN(o, k) = code;
          break;
        }
      }
    }
  }

  // Vehicles leave an origin connector straight on, whatever the file says.
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (m.LINK_IDEN(l) != LINKTYPE_ORIGINCONNECTOR) continue;
    for (int32_t s = 1; s <= m.LLINK(l, TURN_COUNT); ++s) m.MOVE(l, s) = 2;
  }
}

}  // namespace mervalton
