// Link ordering: the links leaving one node get consecutive numbers,
// ordered by their downstream node, so that a node's outbound links form
// one block. The arrangement is the one of an exchange ordering by upstream
// node and then, within each upstream node, by downstream node; only
// parallel links (same two nodes) can tell two such orderings apart, and
// for them the exchanges are followed exactly.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "input/link_order.h"
#include "model/network_lookups.h"

namespace mervalton::input {

namespace {

// Smallest key over ranges, to find the next position holding a key below
// a given one.
class MinTree {
 public:
  explicit MinTree(const std::vector<int64_t>& keys) : n_(keys.size()) {
    size_ = 1;
    while (size_ < n_) size_ *= 2;
    t_.assign(2 * size_, INT64_MAX);
    for (size_t i = 0; i < n_; ++i) t_[size_ + i] = keys[i];
    for (size_t i = size_ - 1; i >= 1; --i) t_[i] = std::min(t_[2 * i], t_[2 * i + 1]);
  }
  void set(size_t i, int64_t v) {
    i += size_;
    t_[i] = v;
    for (i /= 2; i >= 1; i /= 2) t_[i] = std::min(t_[2 * i], t_[2 * i + 1]);
  }
  // First position at or after `from` whose key is below c, or n.
  size_t first_below(size_t from, int64_t c) const { return find(1, 0, size_, from, c); }

 private:
  size_t find(size_t node, size_t lo, size_t hi, size_t from, int64_t c) const {
    if (hi <= from || t_[node] >= c || lo >= n_) return n_;
    if (hi - lo == 1) return lo;
    size_t mid = (lo + hi) / 2;
    size_t r = find(2 * node, lo, mid, from, c);
    return r != n_ ? r : find(2 * node + 1, mid, hi, from, c);
  }
  size_t n_, size_ = 1;
  std::vector<int64_t> t_;
};

// The exchange ordering of positions lo..hi-1 by key: for each i, every
// later position holding a smaller key than position i is exchanged with
// it. The exchanges of one i rotate the chain of successive new minima,
// so each i costs one look-up per exchange.
void exchange_order(std::vector<int64_t>& key, std::vector<int32_t>& perm, size_t lo, size_t hi) {
  if (hi - lo < 2) return;
  std::vector<int64_t> sub(key.begin() + lo, key.begin() + hi);
  MinTree tree(sub);
  std::vector<size_t> chain;
  const size_t n = hi - lo;
  for (size_t i = 0; i + 1 < n; ++i) {
    chain.assign(1, i);
    int64_t c = sub[i];
    for (size_t j = tree.first_below(i + 1, c); j < n; j = tree.first_below(j + 1, c)) {
      chain.push_back(j);
      c = sub[j];
    }
    if (chain.size() == 1) continue;
    // The entry of each chain position moves to the next one; the last
    // (smallest) comes to position i.
    const size_t last = chain.back();
    int64_t k_last = sub[last];
    int32_t p_last = perm[lo + last];
    for (size_t t = chain.size() - 1; t >= 1; --t) {
      sub[chain[t]] = sub[chain[t - 1]];
      perm[lo + chain[t]] = perm[lo + chain[t - 1]];
      tree.set(chain[t], sub[chain[t]]);
    }
    sub[i] = k_last;
    perm[lo + i] = p_last;
    tree.set(i, k_last);
  }
  std::copy(sub.begin(), sub.end(), key.begin() + lo);
}

void exchange_records(Model& m, int32_t i, int32_t j) {
  SWAPINTARRAY2B(m.IUNOD(i), m.IUNOD(j));
  SWAPINTARRAY2B(m.IDNOD(i), m.IDNOD(j));
  SWAPINTARRAY1B(m.BAY(i), m.BAY(j));
  SWAPINTARRAY1B(m.BAYR(i), m.BAYR(j));
  SWAPINTARRAY1B(m.NLANES(i), m.NLANES(j));
  SWAPINTARRAY2B(m.MAXDEN_L(i), m.MAXDEN_L(j));
  SWAPINTARRAY2B(m.LINK_IDEN(i), m.LINK_IDEN(j));
  SWAPREALARRAY(m.MAXFLOWRATE(i), m.MAXFLOWRATE(j));
  SWAPREALARRAY(m.MAXFLOWRATEORIG(i), m.MAXFLOWRATEORIG(j));
  SWAPREALARRAY(m.INPUT_FLOW_RATE_ORIG(i), m.INPUT_FLOW_RATE_ORIG(j));
  SWAPREALARRAY(m.SATFLOWRATE(i), m.SATFLOWRATE(j));
  SWAPREALARRAY(m.S(i), m.S(j));
  SWAPINTARRAY1B(m.FLOWMODELNUM(i), m.FLOWMODELNUM(j));
  SWAPINTARRAY2B(m.VFADJUST(i), m.VFADJUST(j));
  SWAPINTARRAY2B(m.SPEEDLIMIT(i), m.SPEEDLIMIT(j));
  SWAPINTARRAY1B(m.LGRADE(i), m.LGRADE(j));
  SWAPINTARRAY2B(m.GRDIND(i), m.GRDIND(j));
  SWAPINTARRAY2B(m.LENIND(i), m.LENIND(j));
  SWAPINTARRAY2B(m.ORIGINLINKINDEX(i), m.ORIGINLINKINDEX(j));
  for (int s = 1; s <= 10; ++s) SWAPREALARRAY(m.ENTRY_SERVICE(i, s), m.ENTRY_SERVICE(j, s));
}

}  // namespace

std::vector<int32_t> link_order(const std::vector<int32_t>& up, const std::vector<int32_t>& down) {
  const size_t n = up.size();
  std::vector<int32_t> perm(n);
  for (size_t k = 0; k < n; ++k) perm[k] = static_cast<int32_t>(k);
  auto pair_less = [&](int32_t a, int32_t b) {
    return up[a] != up[b] ? up[a] < up[b] : down[a] < down[b];
  };
  std::sort(perm.begin(), perm.end(), pair_less);
  bool parallel = false;
  for (size_t k = 1; k < n && !parallel; ++k)
    parallel = up[perm[k]] == up[perm[k - 1]] && down[perm[k]] == down[perm[k - 1]];
  // Without parallel links the ordered arrangement is unique.
  if (!parallel) return perm;

  for (size_t k = 0; k < n; ++k) perm[k] = static_cast<int32_t>(k);
  std::vector<int64_t> key(up.begin(), up.end());
  exchange_order(key, perm, 0, n);
  std::vector<int64_t> dkey(n);
  for (size_t a = 0; a < n;) {
    size_t b = a;
    while (b < n && up[perm[b]] == up[perm[a]]) ++b;
    for (size_t k = a; k < b; ++k) dkey[k] = down[perm[k]];
    exchange_order(dkey, perm, a, b);
    a = b;
  }
  return perm;
}

void order_links(Model& m) {
  ++m.network_version;  // links renumbered
  const int32_t n = m.NOOFARCS;
  std::vector<int32_t> up(n), down(n);
  for (int32_t l = 1; l <= n; ++l) {
    up[l - 1] = m.IUNOD(l);
    down[l - 1] = m.IDNOD(l);
  }
  std::vector<int32_t> perm = link_order(up, down);
  // Position p takes the record that was at perm[p]: follow each cycle.
  std::vector<char> done(n, 0);
  for (int32_t s = 0; s < n; ++s) {
    if (done[s]) continue;
    int32_t k = s;
    while (true) {
      done[k] = 1;
      int32_t next = perm[k];
      if (next == s) break;
      exchange_records(m, k + 1, next + 1);
      k = next;
    }
  }
}

void check_turn_limits(Model& m) {
  FArray<int32_t, 1> out, in;
  out.allocate_dims({ext(m.NOOFNODES)}, "out");
  in.allocate_dims({ext(m.NOOFNODES)}, "in");
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    ++out(m.IUNOD(l));
    ++in(m.IDNOD(l));
  }
  // The links leaving a node are the successors of every link entering
  // it, and the links entering it the predecessors of every link leaving.
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    if (in(n) > 0 && out(n) > MAX_TURNS)
      STOP_RUN(m, free_line("Node", m.NODENUM(n), "has", out(n),
                            "outbound links; a link may have at most 11 successor links"));
    if (out(n) > 0 && in(n) > MAX_TURNS)
      STOP_RUN(m, free_line("Node", m.NODENUM(n), "has", in(n),
                            "inbound links; a link may have at most 11 predecessor links"));
  }
}

}  // namespace mervalton::input
