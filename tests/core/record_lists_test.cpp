// Growable record lists: growth to the stored position plus 5, the fatal
// read past the size, the last-used-position search and the diagnostics.
#include "model/record_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton {
namespace {

// A model whose error log is open, as it is from the start of a run.
struct TestModel : testing::TestModel {
  TestModel() {
    m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  }
};

std::vector<std::string> log_lines(TestModel& t) {
  t.m().units.flush_all();
  return t.dir.lines("ErrorLog.dat");
}

struct PathLists : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    VHCATT_2DSETUP(m, 3);
    for (int32_t v = 1; v <= 3; ++v) VHCATT_SETUP(m, v, 10);
  }
};

TEST_F(PathLists, FreshListReadsZeroAndAReadPastItsSizeStops) {
  EXPECT_EQ(m.VHCATT_COUNT, 3);
  for (int32_t p = 1; p <= 10; ++p)
    for (int32_t f = 1; f <= 4; ++f) EXPECT_EQ(VHCATT_VALUE(m, 2, p, f), 0.0f);
  EXPECT_THROW(VHCATT_VALUE(m, 2, 11, 1), RunStopped);
  const auto lines = log_lines(t);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " VhcAtt GetValue vector error");
  EXPECT_EQ(lines[1], free_line("Index1D =", int32_t{11}));
  EXPECT_EQ(lines[2], free_line("VhcAtt_Array(it)%PSize =", int32_t{10}));
}

TEST_F(PathLists, AStorePastTheSizeGrowsToThePositionPlusFive) {
  for (int32_t p = 1; p <= 10; ++p) VHCATT_INSERT(m, 1, p, 1, static_cast<float>(100 + p));
  VHCATT_INSERT(m, 1, 11, 3, 4.5f);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 16);
  for (int32_t p = 1; p <= 10; ++p) EXPECT_EQ(VHCATT_VALUE(m, 1, p, 1), 100.0f + p);
  EXPECT_EQ(VHCATT_VALUE(m, 1, 11, 3), 4.5f);
  for (int32_t p = 12; p <= 16; ++p)
    for (int32_t f = 1; f <= 4; ++f) EXPECT_EQ(VHCATT_VALUE(m, 1, p, f), 0.0f);
  VHCATT_INSERT(m, 1, 16, 2, 1.0f);  // not past the size: no growth
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 16);
  VHCATT_INSERT(m, 1, 40, 4, 2.0f);  // far past it: exactly 45, whatever the old size
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 45);
  EXPECT_EQ(VHCATT_VALUE(m, 1, 40, 4), 2.0f);
}

TEST_F(PathLists, PathNodesRoundHalvesAwayFromZero) {
  const std::vector<std::pair<float, float>> cases{
      {2.5f, 3.0f}, {2.4999f, 2.0f}, {-2.5f, -3.0f}, {7.0f, 7.0f}};
  int32_t p = 1;
  for (const auto& [in, out] : cases) {
    VHCATT_INSERT(m, 3, p, 1, in);
    EXPECT_EQ(VHCATT_VALUE(m, 3, p, 1), out) << in;
    ++p;
  }
}

// The whole-number reader gives what the real reader gives rounded back:
// up to 2**24 every node itself; beyond, the nearest real, ties to even
// (2**24 + 1 lies halfway between 2**24 and 2**24 + 2, whose last bit is
// odd, so 2**24; 2**24 + 3 halfway between 2**24 + 2 and 2**24 + 4, so the
// latter).
TEST_F(PathLists, NodeReadAsAWholeNumberMatchesTheRealRoundedBack) {
  const std::vector<std::pair<int32_t, int32_t>> cases{{7, 7},
                                                       {-3, -3},
                                                       {16777216, 16777216},
                                                       {16777217, 16777216},
                                                       {16777219, 16777220},
                                                       {-16777217, -16777216}};
  int32_t p = 1;
  for (const auto& [stored, read] : cases) {
    m.VHCATT_ARRAY(3).P[static_cast<size_t>(p) - 1].PATHNODE = stored;
    EXPECT_EQ(path_node_at(m, 3, p), read) << stored;
    EXPECT_EQ(path_node_at(m, 3, p), NINT(VHCATT_VALUE(m, 3, p, 1))) << stored;
    ++p;
  }
  EXPECT_THROW(path_node_at(m, 3, 11), RunStopped);
}

// The record for writing grows its list as a store past the size does.
TEST_F(PathLists, TheRecordForWritingGrowsAsTheInsertDoes) {
  path_record_for_write(m, 2, 11).LINKTIME = 2.5f;
  EXPECT_EQ(m.VHCATT_ARRAY(2).PSize, 16);
  EXPECT_EQ(VHCATT_VALUE(m, 2, 11, 4), 2.5f);
  path_record_for_write(m, 2, 16).ACCUSTOP = 1.0f;  // within the size: no growth
  EXPECT_EQ(m.VHCATT_ARRAY(2).PSize, 16);
  EXPECT_EQ(VHCATT_VALUE(m, 2, 16, 2), 1.0f);
}

TEST_F(PathLists, UnknownFieldStoresNothingButStillGrows) {
  VHCATT_INSERT(m, 2, 12, 5, 9.0f);
  EXPECT_EQ(m.VHCATT_ARRAY(2).PSize, 17);
  for (int32_t f = 1; f <= 4; ++f) EXPECT_EQ(VHCATT_VALUE(m, 2, 12, f), 0.0f);
  // A read of an unknown field: its line, a pause (stdin closed: go on), a stop.
  EXPECT_THROW(VHCATT_VALUE(m, 2, 1, 5), RunStopped);
  EXPECT_EQ(log_lines(t), (std::vector<std::string>{" get VhcAtt_value error"}));
  EXPECT_EQ(t.console->written.size(), 1u);  // the pause prompt
}

TEST_F(PathLists, SizeClearAndRelease) {
  VHCATT_INSERT(m, 1, 1, 1, 12.0f);
  VHCATT_INSERT(m, 1, 2, 1, 7.0f);
  VHCATT_INSERT(m, 1, 3, 1, 30.0f);
  EXPECT_EQ(VHCATT_SIZE(m, 1), 3);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 10);
  VHCATT_CLEAR(m, 1, 3);
  EXPECT_EQ(VHCATT_SIZE(m, 1), 2);
  VHCATT_CLEAR(m, 1, 11);  // past the size: nothing
  EXPECT_EQ(VHCATT_SIZE(m, 1), 2);

  m.VHCATT_ARRAY(1).NODESUM = 49;
  VHCATT_INSERT(m, 1, 2, 3, 1.5f);
  VHCATT_CLEAR(m, 1, 1);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 10);
  EXPECT_EQ(m.VHCATT_ARRAY(1).NODESUM, 49);
  EXPECT_EQ(VHCATT_VALUE(m, 1, 2, 3), 0.0f);
  EXPECT_EQ(VHCATT_SIZE(m, 1), 0);  // no used record at all

  VHCATT_REMOVE(m, 1);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 0);
  EXPECT_EQ(m.VHCATT_ARRAY(1).NODESUM, 0);
  EXPECT_EQ(VHCATT_SIZE(m, 1), 0);
  VHCATT_INSERT(m, 1, 3, 1, 5.0f);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 8);
  EXPECT_EQ(VHCATT_SIZE(m, 1), 3);
}

// The movers read the node after a vehicle's current one over and over, and
// the list remembers the last node read; every change to the path must
// show in the next read, here of position 2 of vehicle 1 (nodes 11, 12, 13).
TEST_F(PathLists, ANodeReadAgainSeesEveryChangeToThePath) {
  struct Row {
    const char* change;
    std::function<void(Model&)> apply;
    float node;  // what position 2 then reads; < 0: the read stops the run
  };
  const std::vector<Row> rows{
      {"nothing", [](Model&) {}, 12.0f},
      {"another position", [](Model& m) { VHCATT_INSERT(m, 1, 3, 1, 40.0f); }, 12.0f},
      {"another field", [](Model& m) { VHCATT_INSERT(m, 1, 2, 3, 40.0f); }, 12.0f},
      {"a new node there", [](Model& m) { VHCATT_INSERT(m, 1, 2, 1, 40.0f); }, 40.0f},
      {"another vehicle's path",
       [](Model& m) {
         VHCATT_INSERT(m, 2, 2, 1, 40.0f);
         EXPECT_EQ(VHCATT_VALUE(m, 2, 2, 1), 40.0f);
       },
       12.0f},
      {"cleared from 2", [](Model& m) { VHCATT_CLEAR(m, 1, 2); }, 0.0f},
      {"removed and grown again",
       [](Model& m) {
         VHCATT_REMOVE(m, 1);
         VHCATT_INSERT(m, 1, 5, 1, 40.0f);
       },
       0.0f},
      {"shrunk to one record", [](Model& m) { VHCATT_SETUP(m, 1, 1); }, -1.0f},
      {"a new table", [](Model& m) { VHCATT_2DSETUP(m, 3); }, -1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.change);
    TestModel t;
    Model& m = t.m();
    VHCATT_2DSETUP(m, 3);
    for (int32_t v = 1; v <= 3; ++v) VHCATT_SETUP(m, v, 10);
    for (int32_t p = 1; p <= 3; ++p) VHCATT_INSERT(m, 1, p, 1, 10.0f + p);
    VHCATT_INSERT(m, 2, 2, 1, 22.0f);
    EXPECT_EQ(VHCATT_VALUE(m, 1, 2, 1), 12.0f);
    EXPECT_EQ(VHCATT_VALUE(m, 1, 2, 1), 12.0f);
    EXPECT_EQ(VHCATT_VALUE(m, 2, 2, 1), 22.0f);
    r.apply(m);
    if (r.node < 0.0f) {
      EXPECT_THROW(VHCATT_VALUE(m, 1, 2, 1), RunStopped);
      EXPECT_THROW(path_node_at(m, 1, 2), RunStopped);
    } else {
      // Both readers, each after the other has remembered the read.
      EXPECT_EQ(path_node_at(m, 1, 2), static_cast<int32_t>(r.node));
      EXPECT_EQ(VHCATT_VALUE(m, 1, 2, 1), r.node);
      EXPECT_EQ(path_node_at(m, 1, 2), static_cast<int32_t>(r.node));
    }
  }
}

TEST_F(PathLists, SettingUpAgainReleasesTheOldTable) {
  VHCATT_INSERT(m, 2, 1, 1, 4.0f);
  m.VHCATT_ARRAY(2).NODESUM = 4;
  VHCATT_2DSETUP(m, 5);
  EXPECT_EQ(m.VHCATT_COUNT, 5);
  EXPECT_EQ(m.VHCATT_ARRAY.size(1), 5);
  for (int32_t v = 1; v <= 5; ++v) {
    EXPECT_EQ(m.VHCATT_ARRAY(v).PSize, 0);
    EXPECT_EQ(m.VHCATT_ARRAY(v).NODESUM, 0);
  }
  VHCATT_2DSETUP(m, 0);
  EXPECT_EQ(m.VHCATT_COUNT, 0);
  EXPECT_TRUE(m.VHCATT_ARRAY.allocated());
  EXPECT_EQ(m.VHCATT_ARRAY.size(1), 0);
  VHCATT_2DREMOVE(m);
  EXPECT_FALSE(m.VHCATT_ARRAY.allocated());
}

// The path records' own storage: blocks live side by side in one region,
// so a fault in the carving shows as two lists sharing bytes, and a freed
// block must not serve a list larger than itself.
TEST(PathStorage, BlocksDoNotOverlapAndAFreedBlockServesItsOwnSize) {
  // Sizes in bytes: 16 (one record), 96 (six, the first growth of a list
  // stored at position 1), 100 (rounded up to 112), 64 KB (the largest
  // carved block) and 64 KB + 16 (from the ordinary heap).
  const std::vector<size_t> sizes = {16, 96, 100, 65536, 65552, 16, 96};
  PathStorage storage;
  std::vector<unsigned char*> blocks;
  for (size_t k = 0; k < sizes.size(); ++k) {
    auto* p = static_cast<unsigned char*>(storage.allocate(sizes[k]));
    ASSERT_NE(p, nullptr);
    std::fill(p, p + sizes[k], static_cast<unsigned char>(k + 1));
    blocks.push_back(p);
  }
  for (size_t k = 0; k < sizes.size(); ++k)
    for (size_t b = 0; b < sizes[k]; ++b)
      ASSERT_EQ(blocks[k][b], k + 1) << "block " << k << " byte " << b << " was overwritten";

  // 96 bytes freed: the next 96-byte block is that one, a 112-byte one is not.
  storage.release(blocks[1], 96);
  EXPECT_NE(storage.allocate(112), static_cast<void*>(blocks[1]));
  EXPECT_EQ(storage.allocate(96), static_cast<void*>(blocks[1]));
  storage.release(blocks[4], 65552);
}

// Freed neighbours merge, whichever is freed first, and a merged block
// serves lists of any size from its front; the rest of it stays free.
TEST(PathStorage, FreedNeighboursMergeAndServeOtherSizes) {
  PathStorage storage;
  auto* a = static_cast<char*>(storage.allocate(160));
  auto* b = static_cast<char*>(storage.allocate(160));
  auto* c = static_cast<char*>(storage.allocate(160));
  void* guard = storage.allocate(16);  // keeps c from the unused rest
  ASSERT_EQ(b, a + 160);
  ASSERT_EQ(c, b + 160);
  // a, then c, then b between them: one free block of 480 bytes at a.
  storage.release(a, 160);
  storage.release(c, 160);
  storage.release(b, 160);
  EXPECT_EQ(storage.allocate(480), static_cast<void*>(a));
  storage.release(a, 480);
  // 48 bytes from the front, then the 432 left behind them.
  EXPECT_EQ(storage.allocate(48), static_cast<void*>(a));
  EXPECT_EQ(storage.allocate(432), static_cast<void*>(a + 48));
  // The block before the unused rest goes back to it.
  storage.release(guard, 16);
  EXPECT_EQ(storage.allocate(32), guard);
}

// Lists of many sizes freed and made again in a mixed order: the storage
// keeps its own marks inside the free blocks, so a fault there shows as a
// live block whose bytes changed.
TEST(PathStorage, LiveBlocksKeepTheirBytesThroughFreesAndMerges) {
  PathStorage storage;
  struct Block {
    unsigned char* p = nullptr;
    size_t bytes = 0;
    unsigned char mark = 0;
  };
  std::vector<Block> live;
  unsigned char next_mark = 1;
  auto make = [&](size_t bytes) {
    Block b{static_cast<unsigned char*>(storage.allocate(bytes)), bytes, next_mark++};
    std::fill(b.p, b.p + bytes, b.mark);
    live.push_back(b);
  };
  for (size_t k = 0; k < 3000; ++k) make(16 * (1 + (k * 7) % 40));
  for (int round = 0; round < 4; ++round) {
    // Every third block, then its neighbours in the next rounds.
    for (size_t k = static_cast<size_t>(round); k < live.size(); k += 3) {
      storage.release(live[k].p, live[k].bytes);
      live[k].p = nullptr;
    }
    live.erase(std::remove_if(live.begin(), live.end(), [](const Block& b) { return !b.p; }),
               live.end());
    for (size_t k = 0; k < 800; ++k) make(16 * (1 + (k * 11 + static_cast<size_t>(round)) % 60));
    for (const Block& b : live)
      for (size_t i = 0; i < b.bytes; ++i)
        ASSERT_EQ(b.p[i], b.mark) << "a live block of " << b.bytes << " bytes changed";
  }
  for (const Block& b : live) storage.release(b.p, b.bytes);
}

// A list that grows keeps its records: stores at positions 1..60 of a list
// set up with 10 move it to new blocks at 11 (room for 20), 21 (40) and 41
// (80); every record must come along.
TEST_F(PathLists, RecordsSurviveEveryGrowth) {
  for (int32_t k = 1; k <= 60; ++k) VHCATT_INSERT(m, 1, k, 3, 0.5f * static_cast<float>(k));
  for (int32_t k = 1; k <= 60; ++k) EXPECT_FLOAT_EQ(VHCATT_VALUE(m, 1, k, 3), 0.5f * k) << k;
}

TEST(TransferLists, GrowthReadFailureAndZeroingAfterAStep) {
  TestModel t;
  Model& m = t.m();
  TRANLINK_2DSETUP(m, 2);
  for (int32_t l = 1; l <= 2; ++l) TRANLINK_SETUP(m, l, 10);
  TRANLINK_INSERT(m, 2, 1, 1, 31);
  TRANLINK_INSERT(m, 2, 1, 2, 1);
  TRANLINK_INSERT(m, 2, 1, 3, 4);
  TRANLINK_INSERT(m, 2, 11, 1, 32);
  TRANLINK_INSERT(m, 2, 11, 4, 99);  // unknown field: nothing stored
  EXPECT_EQ(m.TRANLINK_ARRAY(2).PSize, 16);
  EXPECT_EQ(TRANLINK_VALUE(m, 2, 1, 1), 31);
  EXPECT_EQ(TRANLINK_VALUE(m, 2, 1, 2), 1);
  EXPECT_EQ(TRANLINK_VALUE(m, 2, 1, 3), 4);
  EXPECT_EQ(TRANLINK_VALUE(m, 2, 11, 1), 32);
  EXPECT_EQ(TRANLINK_VALUE(m, 2, 11, 2), 0);
  EXPECT_EQ(TRANLINK_SIZE(m, 2), 11);
  TRANLINK_CLEAR(m, 2, 1);
  EXPECT_EQ(TRANLINK_SIZE(m, 2), 0);
  EXPECT_EQ(m.TRANLINK_ARRAY(2).PSize, 16);

  EXPECT_THROW(TRANLINK_VALUE(m, 1, 12, 1), RunStopped);
  EXPECT_EQ(log_lines(t),
            (std::vector<std::string>{" TranLink GetValue vector error",
                                      free_line("Index1D =", int32_t{12}),
                                      free_line("TranLink_Array(it)%PSize =", int32_t{10})}));
  TRANLINK_2DREMOVE(m);
  EXPECT_EQ(m.TRANLINK_COUNT, 0);
  EXPECT_FALSE(m.TRANLINK_ARRAY.allocated());
  TRANLINK_2DSETUP(m, 2);  // the next run sets the table up again
  EXPECT_EQ(m.TRANLINK_ARRAY(1).PSize, 0);
}

struct RouteLists : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    BUSATT_2DSETUP(m, 1);
    BUSATT_SETUP(m, 1, 1);
  }
};

TEST_F(RouteLists, StoreAndReadRouteNodesAndStopCodes) {
  BUSATT_INSERT(m, 1, 1, 1, 14);
  BUSATT_INSERT(m, 1, 1, 2, 2);
  BUSATT_INSERT(m, 1, 2, 1, 15);  // grows to 7
  EXPECT_EQ(m.BUSATT_ARRAY(1).PSize, 7);
  EXPECT_EQ(BUSATT_VALUE(m, 1, 1, 1), 14);
  EXPECT_EQ(BUSATT_VALUE(m, 1, 1, 2), 2);
  EXPECT_EQ(BUSPATH(m, 1, 2), 15);
  EXPECT_EQ(BUSSTOP(m, 1, 1), 2);
  EXPECT_EQ(BUSATT_SIZE(m, 1), 2);
  BUSATT_CLEAR(m, 1, 2);
  EXPECT_EQ(BUSATT_SIZE(m, 1), 1);
}

TEST_F(RouteLists, FailuresStopWithTheirLines) {
  struct Case {
    const char* what;
    std::function<void(Model&)> call;
    std::string line;
  };
  const std::vector<Case> cases{
      {"unknown field stored", [](Model& mm) { BUSATT_INSERT(mm, 1, 1, 3, 5); },
       " BusAtt_Insert error"},
      {"read past the size", [](Model& mm) { BUSATT_VALUE(mm, 1, 2, 1); },
       " BusAtt GetValue vector error"},
      {"route node past the size", [](Model& mm) { BUSPATH(mm, 1, 2); },
       " BusAtt GetValue vector error"},
      {"stop code past the size", [](Model& mm) { BUSSTOP(mm, 1, 9); },
       " BusAtt GetValue vector error"},
      {"unknown field read", [](Model& mm) { BUSATT_VALUE(mm, 1, 1, 3); },
       " get BusAtt_value error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestModel tm;
    BUSATT_2DSETUP(tm.m(), 1);
    BUSATT_SETUP(tm.m(), 1, 1);
    EXPECT_THROW(c.call(tm.m()), RunStopped);
    EXPECT_EQ(log_lines(tm), std::vector<std::string>{c.line});
  }
  // The growth of an unknown-field store has happened before the stop.
  TestModel tm;
  BUSATT_2DSETUP(tm.m(), 1);
  BUSATT_SETUP(tm.m(), 1, 1);
  EXPECT_THROW(BUSATT_INSERT(tm.m(), 1, 4, 3, 5), RunStopped);
  EXPECT_EQ(tm.m().BUSATT_ARRAY(1).PSize, 9);
}

TEST(RecordListFailures, AllocationFailuresWriteTheirLinesAndStop) {
  struct Case {
    const char* fail;
    std::function<void(Model&)> call;
    std::string line;
    bool pause;
  };
  const std::vector<Case> cases{
      {"VHCATT_ARRAY", [](Model& mm) { VHCATT_2DSETUP(mm, 2); }, " VhcAtt Setup", true},
      {"TRANLINK_ARRAY", [](Model& mm) { TRANLINK_2DSETUP(mm, 2); }, " TranLink_Array Setup", true},
      {"BUSATT_ARRAY", [](Model& mm) { BUSATT_2DSETUP(mm, 2); }, " BusAtt Setup", true},
      {"VHCATT_ARRAY.P",
       [](Model& mm) {
         VHCATT_2DSETUP(mm, 1);
         VHCATT_SETUP(mm, 1, 10);
       },
       " allocate VhcAtt_1DArray vector error", true},
      {"TRANLINK_ARRAY.tmpP",
       [](Model& mm) {
         TRANLINK_2DSETUP(mm, 1);
         TRANLINK_SETUP(mm, 1, 10);
         TRANLINK_INSERT(mm, 1, 11, 1, 3);
       },
       " allocate tmpP vectorerror in TranLink_Setup", false},
      {"BUSATT_ARRAY.tmpP",
       [](Model& mm) {
         BUSATT_2DSETUP(mm, 1);
         BUSATT_SETUP(mm, 1, 1);
         BUSATT_SETUP(mm, 1, 4);
       },
       " allocate tmpP vectorerror", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fail);
    TestModel tm;
    const std::string name = c.fail;
    tm.m().fail_allocation = [name](std::string_view a) { return a == name; };
    EXPECT_THROW(c.call(tm.m()), RunStopped);
    EXPECT_EQ(log_lines(tm), std::vector<std::string>{c.line});
    EXPECT_EQ(tm.console->written.size(), c.pause ? 1u : 0u);
  }
}

}  // namespace
}  // namespace mervalton
