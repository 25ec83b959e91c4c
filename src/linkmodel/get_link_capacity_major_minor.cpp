// Movement capacities at two-way stops and yield signs: a major approach
// discharges at its own rate; a minor one takes its capacities from the
// sign's table, looked up by the flow that the major approaches carried
// over the last ten steps.
#include <algorithm>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"

namespace mervalton::capacity {

namespace {

constexpr int8_t MOVE_LEFT = 1;
constexpr int8_t MOVE_THROUGH = 2;
constexpr int8_t MOVE_RIGHT = 3;

bool is_major(const SIGNDATA_REC& rec, const SIGNAPPRH_REC& ap, int32_t l) {
  for (int32_t n = 1; n <= std::min(rec.NOOFMAJOR, 4); ++n)
    if (ap.MAJOR[static_cast<size_t>(n - 1)] == l) return true;
  return false;
}

// Mean hourly flow per lane over the major approaches; an entry that names
// no link carries nothing.
float conflicting_flow(const Model& m, const SIGNDATA_REC& rec, const SIGNAPPRH_REC& ap) {
  const int32_t majors = std::min(rec.NOOFMAJOR, 4);
  float total = 0.0f;
  for (int32_t n = 1; n <= majors; ++n) {
    const int32_t a = ap.MAJOR[static_cast<size_t>(n - 1)];
    if (a < 1 || a > m.NOOFARCS) continue;
    float sum = 0.0f;
    for (int32_t s = 1; s <= 10; ++s) sum += m.OUTFLOW2(a, s);
    total += sum / 10.0f * 3600.0f / static_cast<float>(m.NLANES(a));
  }
  return total / static_cast<float>(majors);
}

// Capacities of the three turn columns at flow f, interpolated between the
// rows around it; below the first key the first row, at or past the last
// key the last row.
void column_values(const SignTable& t, float f, float v[4]) {
  const FArray<int32_t, 1>& key = *t.keys;
  const FArray<int32_t, 2>& cap = *t.table;
  int32_t r = 1;
  while (r <= t.rows && !(f < static_cast<float>(key(r)))) ++r;
  for (int32_t c = 1; c <= 3; ++c) {
    if (r == 1) {
      v[c] = static_cast<float>(cap(1, c));
    } else if (r > t.rows) {
      v[c] = static_cast<float>(cap(t.rows, c));
    } else {
      const float frac =
          (f - static_cast<float>(key(r - 1))) / static_cast<float>(key(r) - key(r - 1));
      v[c] =
          static_cast<float>(cap(r - 1, c)) + frac * static_cast<float>(cap(r, c) - cap(r - 1, c));
    }
  }
}

void minor(const Model& m, int32_t l, const SignTable& t, float flow, LinkCapacities& out) {
  float v[4];
  column_values(t, flow, v);
  out.captot = 0.0f;
  out.largest_pool_total = true;
  const float left = v[1] * m.LINKWAF(l, t.waf_left);
  const float thru = v[2] * m.LINKWAF(l, t.waf_thru);
  const float right = v[3] * m.LINKWAF(l, t.waf_right);
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) {
    const float p = static_cast<float>(static_cast<int32_t>(m.NLANES(l)) * m.GREEN(l, k));
    switch (m.MOVE(l, k)) {
      case MOVE_LEFT:
        out.store(Pool::Left, k, p * left / 3600.0f, true);
        break;
      case MOVE_RIGHT:
        out.store(Pool::Right, k, p * right / 3600.0f, true);
        break;
      case MOVE_THROUGH:
        out.store(Pool::Movement, k, p * thru / 3600.0f, true);
        break;
      default:
        out.store(Pool::Movement, k, p * ((left + right) * 0.5f) / 3600.0f, true);
        break;
    }
  }
}

// The sign record of l's downstream node, 0 for none.
int32_t sign_record(const Model& m, int32_t l) {
  const int32_t node = m.IDNOD(l);
  return static_cast<size_t>(node) < m.sign_record_of_node.size()
             ? m.sign_record_of_node[static_cast<size_t>(node)]
             : 0;
}

}  // namespace

SignTable two_way_stop_table(const Model& m) {
  return {"StopCap2Way.dat",
          m.STOPCAP2W_ROWS,
          m.STOPCAP2W_COLS,
          &m.STOPCAP2WIND,
          &m.STOPCAP2W,
          10,
          11,
          12};
}

SignTable yield_table(const Model& m) {
  return {
      "YieldCap.dat", m.YIELDCAP_ROWS, m.YIELDCAP_COLS, &m.YIELDCAPIND, &m.YIELDCAP, 16, 17, 18};
}

void check_sign_table(Model& m, const SignTable& t) {
  bool rising = true;
  for (int32_t r = 2; r <= t.rows; ++r) rising = rising && (*t.keys)(r) > (*t.keys)(r - 1);
  if (t.rows < 1 || t.cols < 3 || !rising)
    STOP_RUN(m, free_line(std::string("Error in ") + t.file +
                          ": the table needs at least one row of 3 columns, with rising keys"));
}

void index_sign_records(Model& m) {
  if (m.NOOFTWOWAYNODES < 1) return;
  auto& idx = m.sign_record_of_node;
  if (idx.size() < static_cast<size_t>(m.NOOFNODES) + 1)
    idx.assign(static_cast<size_t>(m.NOOFNODES) + 1, 0);
  const auto n = static_cast<int32_t>(std::min<int64_t>(m.NOOFTWOWAYNODES, m.SIGNDATA.ubound(1)));
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t ext = m.SIGNDATA(k).SIGNODE;
    if (ext < 1 || ext > MAX_NODE_NUMBER) continue;
    const int32_t node = m.IDNUM(ext);
    if (node < 1 || node > m.NOOFNODES || idx[static_cast<size_t>(node)] != 0) continue;
    idx[static_cast<size_t>(node)] = k;
    m.sign_index_nodes.push_back(node);
  }
}

void clear_sign_record_index(Model& m) {
  for (int32_t node : m.sign_index_nodes) m.sign_record_of_node[static_cast<size_t>(node)] = 0;
  m.sign_index_nodes.clear();
}

bool minor_approach_flow(const Model& m, int32_t l, float& flow) {
  const int32_t rec = sign_record(m, l);
  // A node without sign record or without majors has nothing to yield to:
  // its approaches discharge as majors.
  if (rec <= 0 || m.SIGNDATA(rec).NOOFMAJOR < 1 || is_major(m.SIGNDATA(rec), m.SIGNAPPRH(rec), l))
    return false;
  flow = conflicting_flow(m, m.SIGNDATA(rec), m.SIGNAPPRH(rec));
  return true;
}

void major_minor(const Model& m, int32_t l, float r, const SignTable& t, LinkCapacities& out) {
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) {
    if (m.MOVE(l, k) == MOVE_LEFT && m.GREEN(l, k) > 0) {
      r = adjusted_saturation_rate(m, l, out.maxflowrate);
      break;
    }
  }
  float flow = 0.0f;
  if (minor_approach_flow(m, l, flow)) {
    minor(m, l, t, flow, out);
    return;
  }
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k)
    out.store(Pool::Movement, k, static_cast<float>(m.GREEN(l, k)) * r, true);
}

}  // namespace mervalton::capacity
