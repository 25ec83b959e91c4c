// Per-link vehicle lists: shapes (head, nodes, empty tail) and cursor
// positions after each operation, as movement and loading rely on them.
#include "model/linklist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Vehicles of a list, from the head to the first empty node.
std::vector<int32_t> vehicles(Model& m, int32_t head) {
  std::vector<int32_t> out;
  for (int32_t i = head; i != 0 && m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT)
    out.push_back(m.LISTNODE(i).VHCID);
  return out;
}

// Number of nodes from the head to the end, head included.
int node_count(Model& m, int32_t head) {
  int n = 0;
  for (int32_t i = head; i != 0; i = m.LISTNODE(i).NEXT) ++n;
  return n;
}

// The last node of a list: the empty tail (or the head of an empty list).
int32_t last_node(Model& m, int32_t head) {
  int32_t i = head;
  while (m.LISTNODE(i).NEXT != 0) i = m.LISTNODE(i).NEXT;
  return i;
}

// Heads of all three families for links 1..n and the cursors, as a run
// lays them out.
bool fresh_lists(Model& m, int32_t n) {
  const bool made = CREATE_VEHLIST_HEADS(m, VehListFamily::LinkVeh, n) &&
                    CREATE_VEHLIST_HEADS(m, VehListFamily::EntQue, n) &&
                    CREATE_VEHLIST_HEADS(m, VehListFamily::TripChain, n);
  if (made) POINT_VEHLIST_CURSORS(m);
  return made;
}

struct Lists : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override { ASSERT_TRUE(fresh_lists(m, 3)); }
  // A well-formed list: vehicles, then exactly one empty tail node.
  void expect_shape(int32_t head, const std::vector<int32_t>& want) {
    EXPECT_EQ(vehicles(m, head), want);
    EXPECT_EQ(node_count(m, head), static_cast<int>(want.size()) + 1);
    EXPECT_EQ(m.LISTNODE(last_node(m, head)).VHCID, 0);
    if (want.empty()) {
      EXPECT_EQ(m.LISTNODE(head).NEXT, 0);
    }
  }
  std::vector<std::string>& console() { return t.console->written; }
};

TEST_F(Lists, FreshHeadsAreEmptyAndCursorsHaveTheirOwnNodes) {
  for (int32_t l = 1; l <= 3; ++l) {
    for (int32_t h : {m.LINKVEHLIST(l), m.ENTQUEVEHLIST(l), m.TRIPCHAINLIST(l)}) {
      EXPECT_EQ(m.LISTNODE(h).VHCID, 0);
      EXPECT_EQ(m.LISTNODE(h).NEXT, 0);
    }
  }
  const std::vector<int32_t> cursors{m.MTXJ_TAIL,   m.MTXJ_PREV,        m.MTXJ_CURSOR,
                                     m.MTQJ_TAIL,   m.MTQJ_FRONT,       m.MTQJ_NEXT,
                                     m.MTQJ_CURSOR, m.TRIPCHAIN_CURSOR, m.TRIPCHAIN_TAIL};
  for (size_t i = 0; i < cursors.size(); ++i) {
    EXPECT_GT(cursors[i], 9) << "cursor " << i << " rests on a head or the null node";
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(cursors[i], cursors[j]);
    }
  }
}

TEST_F(Lists, AppendingBuildsHeadNodesAndOneEmptyTail) {
  const int32_t h = m.LINKVEHLIST(2);
  MTXJ_INSERT(m, 2, 7);
  expect_shape(h, {7});
  EXPECT_EQ(m.MTXJ_TAIL, m.LISTNODE(h).NEXT);  // the new empty tail
  MTXJ_INSERT(m, 2, 8);
  MTXJ_INSERT(m, 2, 9);
  expect_shape(h, {7, 8, 9});
  EXPECT_EQ(m.MTXJ_TAIL, last_node(m, h));
  expect_shape(m.LINKVEHLIST(1), {});
  expect_shape(m.LINKVEHLIST(3), {});
  EXPECT_TRUE(console().empty());
}

// Removal from a link list of vehicles 7, 8, 9 (head holds 7), with the
// walker's cursor on the head before each removal.
struct RemoveCase {
  const char* what;
  int32_t removed;
  std::vector<int32_t> after;
  // Where MTXJ_CURSOR ends: -1 still on the head, 0 on the empty tail,
  // else on the node holding that vehicle.
  int32_t cursor_vehicle;
  bool message;
};

TEST_F(Lists, RemovalShapesAndTheWalkingCursor) {
  const std::vector<RemoveCase> cases{
      {"head of three", 7, {8, 9}, -1, false},
      {"middle", 8, {7, 9}, 9, false},
      {"last", 9, {7, 8}, 0, false},
      {"missing", 5, {7, 8, 9}, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestModel tm;
    Model& mm = tm.m();
    ASSERT_TRUE(fresh_lists(mm, 1));
    for (int32_t v : {7, 8, 9}) MTXJ_INSERT(mm, 1, v);
    const int32_t h = mm.LINKVEHLIST(1);
    const int32_t second = mm.LISTNODE(h).NEXT;
    const int32_t third = mm.LISTNODE(second).NEXT;
    mm.MTXJ_CURSOR = h;
    MTXJ_REMOVE(mm, 1, c.removed);
    EXPECT_EQ(vehicles(mm, h), c.after);
    EXPECT_EQ(node_count(mm, h), static_cast<int>(c.after.size()) + 1);
    EXPECT_EQ(mm.LISTNODE(last_node(mm, h)).VHCID, 0);
    if (c.cursor_vehicle == -1) {
      EXPECT_EQ(mm.MTXJ_CURSOR, h);
    } else if (c.cursor_vehicle == 0) {
      EXPECT_EQ(mm.MTXJ_CURSOR, last_node(mm, h));
      EXPECT_EQ(mm.LISTNODE(mm.MTXJ_CURSOR).VHCID, 0);  // the walk ends
    } else {
      EXPECT_EQ(mm.LISTNODE(mm.MTXJ_CURSOR).VHCID, c.cursor_vehicle);
    }
    if (c.removed == 7) {
      // The second vehicle moved into the head, which links to the former
      // third node; the former second node is gone from the list.
      EXPECT_EQ(mm.LISTNODE(h).NEXT, third);
      EXPECT_EQ(mm.LISTNODE(second).VHCID, 0);
      EXPECT_EQ(mm.LISTNODE(second).NEXT, 0);
    }
    EXPECT_EQ(tm.console->written, c.message ? std::vector<std::string>{" mtxj_remove error"}
                                             : std::vector<std::string>{});
  }
}

TEST_F(Lists, WalkingWithRemovalVisitsEveryVehicleOnce) {
  // Protocol 3: remove the even vehicles during one walk.
  for (int32_t v : {1, 2, 3, 4, 6, 5}) MTXJ_INSERT(m, 1, v);
  std::vector<int32_t> seen;
  m.MTXJ_CURSOR = m.LINKVEHLIST(1);
  while (m.LISTNODE(m.MTXJ_CURSOR).VHCID > 0) {
    const int32_t v = m.LISTNODE(m.MTXJ_CURSOR).VHCID;
    seen.push_back(v);
    if (v % 2 == 0) {
      MTXJ_REMOVE(m, 1, v);
    } else if (m.LISTNODE(m.MTXJ_CURSOR).NEXT != 0) {
      m.MTXJ_CURSOR = m.LISTNODE(m.MTXJ_CURSOR).NEXT;
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 6, 5}));
  expect_shape(m.LINKVEHLIST(1), {1, 3, 5});
}

TEST_F(Lists, RemovingTheOnlyVehicleEmptiesTheHeadAndTailReturnsToIt) {
  MTXJ_INSERT(m, 3, 4);
  MTXJ_REMOVE(m, 3, 4);
  expect_shape(m.LINKVEHLIST(3), {});
  EXPECT_EQ(m.MTXJ_TAIL, m.LINKVEHLIST(3));
  MTXJ_REMOVE(m, 3, 4);  // now from an empty list
  EXPECT_EQ(console(), (std::vector<std::string>{" mtxj_remove error"}));
  expect_shape(m.LINKVEHLIST(3), {});
  // Released nodes are reused: appending again does not grow the pool.
  const size_t pool = m.VEHLIST_POOL.size();
  MTXJ_INSERT(m, 3, 5);
  EXPECT_EQ(m.VEHLIST_POOL.size(), pool);
  expect_shape(m.LINKVEHLIST(3), {5});
}

TEST_F(Lists, AppendingADuplicateWarnsPerLaterNodeButNotForTheHead) {
  MTXJ_INSERT(m, 1, 3);
  MTXJ_INSERT(m, 1, 3);  // already in the head: no line
  EXPECT_TRUE(console().empty());
  MTXJ_INSERT(m, 1, 3);  // now in the head and the second node: one line
  EXPECT_EQ(console(), (std::vector<std::string>{" mtxj_insert error"}));
  expect_shape(m.LINKVEHLIST(1), {3, 3, 3});

  TRIPCHAIN_INSERT(m, 2, 6);
  TRIPCHAIN_INSERT(m, 2, 8);
  TRIPCHAIN_INSERT(m, 2, 8);
  EXPECT_EQ(console().back(), " TripChain_insert error");
  expect_shape(m.TRIPCHAINLIST(2), {6, 8, 8});
}

// An append lands behind the last vehicle, and warns once per later node
// already holding the vehicle, whatever came before it: the list keeps its
// tail and each vehicle's entries instead of walking, so every change they
// follow is a row here. The expected lines come from walking each list by
// hand from its head.
struct ListOp {
  bool insert;
  int32_t link, vehicle;
};

TEST_F(Lists, AppendsAfterEveryKindOfChangeLandBehindTheLastVehicle) {
  struct Row {
    const char* what;
    std::vector<ListOp> ops;
    std::vector<int32_t> link1, link2;
    std::vector<std::string> lines;
  };
  const ListOp a17{true, 1, 7}, a18{true, 1, 8}, a19{true, 1, 9}, a28{true, 2, 8}, r17{false, 1, 7},
      r18{false, 1, 8};
  const std::vector<Row> rows{
      {"on to the next link", {a17, a18, {true, 2, 7}, r17, {true, 2, 9}}, {8}, {7, 9}, {}},
      {"the only vehicle out and others in", {a17, r17, a18, a19}, {8, 9}, {}, {}},
      {"the head out", {a17, a18, r17, a19}, {8, 9}, {}, {}},
      {"a middle vehicle out", {a17, a18, a19, r18, {true, 1, 10}}, {7, 9, 10}, {}, {}},
      {"the last out", {a17, a18, r18, a19}, {7, 9}, {}, {}},
      {"out of a link and into it again", {a17, a18, r18, a18}, {7, 8}, {}, {}},
      // Link 1 holds 7 then 8: the walk steps onto 8.
      {"on two links, into one again",
       {a17, a18, a28, a18},
       {7, 8, 8},
       {8},
       {" mtxj_insert error"}},
      // Link 2 holds 7 then 8 when 8 comes again.
      {"out of one of two links, into the other again",
       {a18, {true, 2, 7}, a28, r18, a28},
       {},
       {7, 8, 8},
       {" mtxj_insert error"}},
      {"a removal of a vehicle not listed",
       {a17, {false, 1, 9}, a18},
       {7, 8},
       {},
       {" mtxj_remove error"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TestModel tm;
    Model& mm = tm.m();
    ASSERT_TRUE(fresh_lists(mm, 2));
    int32_t last_link = 0;
    for (const ListOp& op : r.ops) {
      if (op.insert) {
        MTXJ_INSERT(mm, op.link, op.vehicle);
        last_link = op.link;
      } else {
        MTXJ_REMOVE(mm, op.link, op.vehicle);
      }
    }
    EXPECT_EQ(vehicles(mm, mm.LINKVEHLIST(1)), r.link1);
    EXPECT_EQ(vehicles(mm, mm.LINKVEHLIST(2)), r.link2);
    for (int32_t l = 1; l <= 2; ++l) {
      const int32_t h = mm.LINKVEHLIST(l);
      EXPECT_EQ(node_count(mm, h), static_cast<int>(vehicles(mm, h).size()) + 1);
      EXPECT_EQ(mm.LISTNODE(last_node(mm, h)).VHCID, 0);
    }
    EXPECT_EQ(mm.MTXJ_TAIL, last_node(mm, mm.LINKVEHLIST(last_link)));
    EXPECT_EQ(tm.console->written, r.lines);
  }
}

TEST_F(Lists, TripChainRemovalMovesItsOwnCursors) {
  for (int32_t v : {11, 12, 13}) TRIPCHAIN_INSERT(m, 1, v);
  const int32_t h = m.TRIPCHAINLIST(1);
  EXPECT_EQ(m.TRIPCHAIN_TAIL, last_node(m, h));
  TRIPCHAIN_REMOVE(m, 1, 12);
  expect_shape(h, {11, 13});
  EXPECT_EQ(m.LISTNODE(m.TRIPCHAIN_CURSOR).VHCID, 13);  // the node after the removed one
  TRIPCHAIN_REMOVE(m, 1, 11);
  EXPECT_EQ(m.TRIPCHAIN_CURSOR, h);
  expect_shape(h, {13});
  TRIPCHAIN_REMOVE(m, 1, 13);
  expect_shape(h, {});
  EXPECT_EQ(m.TRIPCHAIN_TAIL, h);
  TRIPCHAIN_REMOVE(m, 1, 13);
  EXPECT_EQ(console(), (std::vector<std::string>{" TripChain_Remove error"}));
  // The link lists were not touched.
  expect_shape(m.LINKVEHLIST(1), {});
}

TEST_F(Lists, EntryQueueFillServeAndFrontInsertion) {
  const int32_t h = m.ENTQUEVEHLIST(2);
  // Protocol 2 on an empty queue: the front vehicle is 0.
  m.MTQJ_CURSOR = h;
  EXPECT_EQ(MTQJ_VALUE(m, 2), 0);

  // Front insertion on an empty queue: the head holds the vehicle, then an
  // empty tail; the queue's tail cursor is not moved.
  const int32_t tail_before = m.MTQJ_TAIL;
  MTQJ_INSFRONT(m, 2, 50);
  expect_shape(h, {50});
  EXPECT_EQ(m.MTQJ_TAIL, tail_before);

  // Protocol 1: walk the tail to the last node, then append in call order.
  m.MTQJ_TAIL = h;
  while (m.LISTNODE(m.MTQJ_TAIL).NEXT != 0) m.MTQJ_TAIL = m.LISTNODE(m.MTQJ_TAIL).NEXT;
  for (int32_t v : {51, 52}) MTQJ_INSERT(m, 2, v);
  expect_shape(h, {50, 51, 52});
  EXPECT_EQ(m.MTQJ_TAIL, last_node(m, h));

  MTQJ_INSFRONT(m, 2, 49);
  expect_shape(h, {49, 50, 51, 52});

  // The front vehicle goes whatever vehicle is named.
  m.MTQJ_CURSOR = h;
  EXPECT_EQ(MTQJ_VALUE(m, 2), 49);
  MTQJ_REMOVE(m, 2, 52);
  expect_shape(h, {50, 51, 52});
  EXPECT_EQ(MTQJ_VALUE(m, 2), 50);
  for (int i = 0; i < 3; ++i) MTQJ_REMOVE(m, 2, 0);
  expect_shape(h, {});
  EXPECT_EQ(m.MTQJ_TAIL, h);
  EXPECT_EQ(MTQJ_VALUE(m, 2), 0);
  EXPECT_TRUE(console().empty());
}

TEST_F(Lists, EntryQueueInsertFromAnEmptyHead) {
  const int32_t h = m.ENTQUEVEHLIST(1);
  m.MTQJ_TAIL = h;
  MTQJ_INSERT(m, 1, 5);
  MTQJ_INSERT(m, 1, 6);
  expect_shape(h, {5, 6});
  // A tail left inside the queue does not overwrite a waiting vehicle.
  m.MTQJ_TAIL = h;
  MTQJ_INSERT(m, 1, 7);
  expect_shape(h, {5, 6, 7});
}

// What a caller can see of the lists: every list's vehicles, and for each
// cursor the vehicles from its node on (a cursor resting on a released
// node reads an empty tail).
std::vector<std::vector<int32_t>> seen_lists(Model& m, int32_t n) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t l = 1; l <= n; ++l)
    for (int32_t h : {m.LINKVEHLIST(l), m.ENTQUEVEHLIST(l), m.TRIPCHAINLIST(l)})
      out.push_back(vehicles(m, h));
  for (int32_t c : {m.MTXJ_CURSOR, m.MTXJ_TAIL, m.MTXJ_PREV, m.MTQJ_TAIL, m.MTQJ_FRONT, m.MTQJ_NEXT,
                    m.MTQJ_CURSOR, m.TRIPCHAIN_CURSOR, m.TRIPCHAIN_TAIL}) {
    std::vector<int32_t> from{c == 0 ? -1 : m.LISTNODE(c).VHCID};
    for (int32_t i = c, k = 0; i != 0 && k < 64; i = m.LISTNODE(i).NEXT, ++k)
      from.push_back(m.LISTNODE(i).VHCID);
    out.push_back(from);
  }
  return out;
}

// One model laid out now and then, one never: the same operations must
// leave the same lists, cursors and console lines, whatever the nodes'
// indices, as released nodes are reused and cursors rest on released or
// cursor-own nodes. After a layout each link's list, behind its head, lies
// in consecutive nodes, link after link.
TEST_F(Lists, LayoutChangesNoListNorWhatTheCursorsRead) {
  TestModel other;
  Model& b = other.m();
  ASSERT_TRUE(fresh_lists(b, 3));
  uint32_t seed = 12345;
  auto draw = [&](size_t k) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 16) % k);
  };
  auto pick = [&](const std::vector<int32_t>& listed) {
    return listed.empty() ? 1 : listed[draw(listed.size())];
  };
  for (int32_t op = 0; op < 600; ++op) {
    const int32_t l = 1 + static_cast<int32_t>(draw(3));
    const size_t kind = draw(10);
    const int32_t on_link = pick(vehicles(b, b.LINKVEHLIST(l)));
    const int32_t dwelling = pick(vehicles(b, b.TRIPCHAINLIST(l)));
    for (Model* x : {&m, &b}) {
      if (kind < 4) {
        MTXJ_INSERT(*x, l, 1000 + op);
      } else if (kind < 7) {
        MTXJ_REMOVE(*x, l, on_link);  // on an empty list: its error line
      } else if (kind == 7) {
        x->MTQJ_TAIL = 0;
        MTQJ_INSERT(*x, l, 1000 + op);
      } else if (kind == 8) {
        if (op % 2 == 0)
          MTQJ_REMOVE(*x, l, 0);
        else
          MTQJ_INSFRONT(*x, l, 1000 + op);
      } else {
        if (op % 2 == 0)
          TRIPCHAIN_INSERT(*x, l, 1000 + op);
        else
          TRIPCHAIN_REMOVE(*x, l, dwelling);
      }
    }
    if (op % 37 == 0) {
      lay_out_vehicle_lists(m);
      int32_t expect_next = 1 + 3 * 3;  // behind the null node and the nine heads
      for (int32_t k = 1; k <= 3; ++k)
        for (int32_t i = m.LISTNODE(m.LINKVEHLIST(k)).NEXT; i != 0; i = m.LISTNODE(i).NEXT)
          ASSERT_EQ(i, expect_next++) << "link " << k << " after operation " << op;
    }
    ASSERT_EQ(seen_lists(m, 3), seen_lists(b, 3)) << "after operation " << op;
  }
  EXPECT_EQ(console(), other.console->written);
  EXPECT_EQ(m.VEHLIST_POOL.size(), b.VEHLIST_POOL.size());
}

TEST_F(Lists, NewHeadsForANewRunDropTheOldLists) {
  MTXJ_INSERT(m, 1, 3);
  m.MTQJ_TAIL = m.ENTQUEVEHLIST(3);
  MTQJ_INSERT(m, 3, 4);
  TRIPCHAIN_INSERT(m, 2, 5);
  ASSERT_TRUE(CREATE_VEHLIST_HEADS(m, VehListFamily::LinkVeh, 2));
  ASSERT_TRUE(CREATE_VEHLIST_HEADS(m, VehListFamily::EntQue, 2));
  ASSERT_TRUE(CREATE_VEHLIST_HEADS(m, VehListFamily::TripChain, 2));
  POINT_VEHLIST_CURSORS(m);
  EXPECT_EQ(m.VEHLIST_POOL.size(), 1u + 6u + 9u);  // null node, heads, cursor nodes
  for (int32_t l = 1; l <= 2; ++l) {
    expect_shape(m.LINKVEHLIST(l), {});
    expect_shape(m.ENTQUEVEHLIST(l), {});
    expect_shape(m.TRIPCHAINLIST(l), {});
  }
  // No links: no heads, and nothing fails.
  EXPECT_TRUE(CREATE_VEHLIST_HEADS(m, VehListFamily::LinkVeh, 0));
  EXPECT_EQ(m.VEHLIST_POOL.size(), 1u);
}

}  // namespace
}  // namespace mervalton
