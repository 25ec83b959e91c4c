// How many vehicles may leave each link in this interval, and by which
// movement: green time, the downstream node's control type, the discharge
// rate and the capacity tables become whole-vehicle capacities that the
// vehicle walk then draws down.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/array_views.h"
#include "core/fortran_math.h"
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

using capacity::CapacityKey;
using capacity::KeptCapacityKey;
using capacity::LinkCapacities;
using capacity::Pool;

// Density as the link statistics report it: a link without usable lane
// space counts as jammed. The link total of a real link or an origin
// connector is set by its own pass, or stands from the last update.
void density_pass(Model& m) {
  const ArrayColumn<int32_t> iden(m.LINK_IDEN);
  const ArrayColumn<float> captot(m.CAPTOT), c(m.C), xl(m.XL), partotal(m.PARTOTAL), cmax(m.CMAX);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (is_connector(iden(l)) && iden(l) != LINKTYPE_ORIGINCONNECTOR) captot(l) = 0.0f;
    c(l) = xl(l) >= 0.001f ? std::min(partotal(l) / xl(l), cmax(l)) : cmax(l);
  }
}

uint32_t bits_of(float x) {
  return std::bit_cast<uint32_t>(x);
}

CapacityKey capacity_key(const Model& m, int32_t l, int32_t type) {
  CapacityKey key;
  key.type = type;
  key.bits[0] = bits_of(m.TRUCKPCT(l));
  key.bits[1] = bits_of(m.DYNPCE(l));
  switch (type) {
    case CONTROL_PRETIMED:
    case CONTROL_ACTUATED:
    case CONTROL_DUALRING:
      key.opp = capacity::moving_opposite(m, l);
      if (key.opp > 0) {
        key.bits[2] = bits_of(m.C(key.opp));
        key.bits[3] = bits_of(m.V(key.opp));
        key.bits[4] = bits_of(m.C(l));
        key.bits[5] = bits_of(m.V(l));
      }
      break;
    case CONTROL_4WAYSTOP:
      key.opp = m.TOTAL_COUNT(l);
      break;
    case CONTROL_2WAYSTOP:
    case CONTROL_YIELD: {
      float flow = 0.0f;
      key.opp = capacity::minor_approach_flow(m, l, flow) ? 1 : 0;
      key.bits[2] = bits_of(flow);
      break;
    }
    default:
      break;
  }
  return key;
}

// `opp`: the opposing approach of a signal while it moves back along l.
void work_out_link(const Model& m, int32_t l, int32_t type, int32_t opp,
                   const capacity::SignTable& two_way, const capacity::SignTable& yield,
                   LinkCapacities& out) {
  float g = 0.0f;
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k)
    g = std::max(g, static_cast<float>(m.GREEN(l, k)));
  // Trucks take more of the discharge than cars.
  const float h = 1.0f / (1.0f + m.TRUCKPCT(l) * (m.DYNPCE(l) - 1.0f));
  out.maxflowrate = m.MAXFLOWRATEORIG(l) * h * m.LINKWAF(l, 6);
  out.captot = static_cast<float>(NINT(g * out.maxflowrate));
  const float r = out.maxflowrate;
  switch (type) {
    case CONTROL_PRETIMED:
    case CONTROL_ACTUATED:
    case CONTROL_DUALRING:
      capacity::signalised(m, l, r, opp, out);
      break;
    case CONTROL_NONE:
      capacity::uncontrolled(m, l, out);
      break;
    case CONTROL_4WAYSTOP:
      capacity::four_way_stop(m, l, out);
      break;
    case CONTROL_2WAYSTOP:
      capacity::major_minor(m, l, r, two_way, out);
      break;
    case CONTROL_YIELD:
      capacity::major_minor(m, l, r, yield, out);
      break;
    default:
      break;
  }
}

// Stores what was worked out for link l, rounding as written down. Entries
// no branch writes would keep a pool of an earlier plan's control type (a
// left turner could cross at red on it): every real link starts from
// nothing.
void store_capacities(Model& m, int32_t l, const LinkCapacities& c) {
  m.MAXFLOWRATE(l) = c.maxflowrate;
  m.CAPTOT(l) = c.captot;
  const ArrayRow<float> pools(m.CAPACITY, l);
  for (int32_t k = 1; k <= 11; ++k) pools(k) = 0.0f;
  float left = 0.0f, right = 0.0f;
  if (c.opp_links >= 0) m.OPP_LINKS(l) = c.opp_links;
  for (int32_t e = 0; e < c.stores; ++e) {
    float v = c.value[e];
    if (c.rounded[e]) capacity::round_stochastically(m, v);
    const int32_t k = c.slot[e];
    switch (c.pool[e]) {
      case Pool::Left:
        left = v;
        break;
      case Pool::Right:
        right = v;
        break;
      case Pool::Movement:
        pools(k) = v;
        break;
    }
    if (c.largest_pool_total) m.CAPTOT(l) = std::max({m.CAPTOT(l), pools(k), left, right});
  }
  m.LEFT_CAPACITY(l) = left;
  m.RIGHT_CAPACITY(l) = right;
}

#ifdef MERVALTON_CHECK_BOUNDS
[[noreturn]] void kept_capacity_differs(int32_t l, const char* what) {
  std::fprintf(stderr,
               "capacity update: link %d kept %s that its inputs no longer give: an input "
               "changed without a mark\n",
               l, what);
  std::abort();
}

// A kept link: storing what its inputs give now, which draws for nothing,
// leaves every stored value as it stands.
void check_kept_link(const Model& m, int32_t l, int32_t type, int32_t opp,
                     const capacity::SignTable& two_way, const capacity::SignTable& yield) {
  LinkCapacities now;
  work_out_link(m, l, type, opp, two_way, yield, now);
  if (now.draws) kept_capacity_differs(l, "capacities that no longer draw");
  float captot = now.captot, left = 0.0f, right = 0.0f;
  std::array<float, 12> pools{};
  for (int32_t e = 0; e < now.stores; ++e) {
    const float v = now.value[e];
    const auto k = static_cast<size_t>(now.slot[e]);
    if (now.pool[e] == Pool::Left) left = v;
    if (now.pool[e] == Pool::Right) right = v;
    if (now.pool[e] == Pool::Movement) pools[k] = v;
    if (now.largest_pool_total) captot = std::max({captot, pools[k], left, right});
  }
  bool same = same_bits(m.MAXFLOWRATE(l), now.maxflowrate) && same_bits(m.CAPTOT(l), captot) &&
              same_bits(m.LEFT_CAPACITY(l), left) && same_bits(m.RIGHT_CAPACITY(l), right) &&
              (now.opp_links < 0 || m.OPP_LINKS(l) == now.opp_links);
  for (int32_t k = 1; k <= 11; ++k)
    same = same && same_bits(m.CAPACITY(l, k), pools[static_cast<size_t>(k)]);
  if (!same) kept_capacity_differs(l, "capacities");
}

// A link stored from its kept write-down: its inputs give that write-down
// again, value for value and draw for draw.
void check_kept_write_down(const Model& m, int32_t l, int32_t type, int32_t opp,
                           const capacity::SignTable& two_way, const capacity::SignTable& yield,
                           const LinkCapacities& kept) {
  LinkCapacities now;
  work_out_link(m, l, type, opp, two_way, yield, now);
  bool same = same_bits(now.maxflowrate, kept.maxflowrate) && same_bits(now.captot, kept.captot) &&
              now.opp_links == kept.opp_links &&
              now.largest_pool_total == kept.largest_pool_total && now.draws == kept.draws &&
              now.stores == kept.stores;
  for (int32_t e = 0; same && e < now.stores; ++e) {
    const auto i = static_cast<size_t>(e);
    same = same_bits(now.value[i], kept.value[i]) && now.slot[i] == kept.slot[i] &&
           now.pool[i] == kept.pool[i] && now.rounded[i] == kept.rounded[i];
  }
  if (!same) kept_capacity_differs(l, "a write-down");
}
#endif

void real_link_pass(Model& m) {
  bool four_way_checked = false, two_way_checked = false, yield_checked = false;
  const capacity::SignTable two_way = capacity::two_way_stop_table(m);
  const capacity::SignTable yield = capacity::yield_table(m);
  const bool keeping = keep_per_link(m, m.NOOFARCS, m.kept_capacity_keys);
  // While keeping, the marks hold an entry for every link of the run.
  uint8_t* const marks_of = keeping ? m.link_marks.data() : nullptr;
  const ArrayColumn<int32_t> iden(m.LINK_IDEN), idnod(m.IDNOD);
  const ArrayTable<int32_t> node(m.NODE);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (is_connector(iden(l))) continue;
    const int32_t type = node(idnod(l), 2);
    switch (type) {
      case CONTROL_4WAYSTOP:
        if (!four_way_checked) capacity::check_four_way_table(m);
        four_way_checked = true;
        break;
      case CONTROL_2WAYSTOP:
        if (!two_way_checked) capacity::check_sign_table(m, two_way);
        two_way_checked = true;
        break;
      case CONTROL_YIELD:
        if (!yield_checked) capacity::check_sign_table(m, yield);
        yield_checked = true;
        break;
      default:
        break;
    }
    if (!keeping) {
      LinkCapacities c;
      work_out_link(m, l, type, capacity::moving_opposite(m, l), two_way, yield, c);
      store_capacities(m, l, c);
      continue;
    }
    KeptCapacityKey& kept = m.kept_capacity_keys[static_cast<size_t>(l)];
    const uint8_t marks = marks_of[l];
    marks_of[l] = static_cast<uint8_t>(marks & ~(LINKPASS_CAPACITY | LINKPASS_LIST_CAPACITY));
    const CapacityKey key = capacity_key(m, l, type);
    // The signals' and signs' discharge rates count the queued left
    // turners on the link, which no mark follows: their write-down holds
    // only while the link stayed empty.
    const bool same_vehicles = (marks & LINKPASS_LIST_CAPACITY) == 0 && !link_list_occupied(m, l);
    const bool reads_vehicles = type != CONTROL_NONE && type != CONTROL_4WAYSTOP;
    const bool same_inputs = (marks & LINKPASS_CAPACITY) == 0 && kept.valid && key == kept.key &&
                             (same_vehicles || !reads_vehicles);
    // A link no vehicle has been on since the last update (none drew its
    // capacities down), none of whose inputs changed and none of whose
    // values a draw rounds keeps them as they stand.
    if (same_inputs && same_vehicles && !kept.written.draws) {
#ifdef MERVALTON_CHECK_BOUNDS
      check_kept_link(m, l, type, key.opp, two_way, yield);
#endif
      continue;
    }
    if (same_inputs) {
#ifdef MERVALTON_CHECK_BOUNDS
      check_kept_write_down(m, l, type, key.opp, two_way, yield, kept.written);
#endif
      store_capacities(m, l, kept.written);
      continue;
    }
    kept.written = LinkCapacities{};
    work_out_link(m, l, type, key.opp, two_way, yield, kept.written);
    kept.key = key;
    kept.valid = true;
    store_capacities(m, l, kept.written);
  }
}

// Origin connectors feed the network at their fixed rate whatever the
// control; the rate is taken per minute of the step, unrounded.
void origin_connector_pass(Model& m) {
  const ArrayColumn<int32_t> iden(m.LINK_IDEN);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (iden(l) != LINKTYPE_ORIGINCONNECTOR) continue;
    const float cap = m.SIMINTERVAL * m.MAXFLOWRATE(l);
    const uint8_t marks = link_marks_of(m, l);
    link_work_done(m, l, LINKPASS_CAPACITY | LINKPASS_LIST_CAPACITY);
    if ((marks & (LINKPASS_CAPACITY | LINKPASS_LIST_CAPACITY)) == 0 && !link_list_occupied(m, l)) {
#ifdef MERVALTON_CHECK_BOUNDS
      bool same = same_bits(m.CAPTOT(l), cap);
      for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k)
        same = same && same_bits(m.CAPACITY(l, k), cap);
      if (!same) kept_capacity_differs(l, "connector capacities");
#endif
      continue;
    }
    m.CAPTOT(l) = cap;
    for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) m.CAPACITY(l, k) = cap;
  }
}

}  // namespace

namespace capacity {

void link_capacity_passes(Model& m) {
  density_pass(m);
  index_sign_records(m);
  real_link_pass(m);
  clear_sign_record_index(m);
  origin_connector_pass(m);
}

}  // namespace capacity

void GET_LINK_CAPACITY(Model& m) {
  note_call(m, "GET_LINK_CAPACITY");
  capacity::link_capacity_passes(m);
}

}  // namespace mervalton
