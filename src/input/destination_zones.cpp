// Destinations: each zone by itself, or groups of zones ("SuperZone.dat"),
// and the destination nodes of every zone ("destination.dat"). Every listed
// destination node gets a connector link to the virtual node of its zone's
// destination, so that every path towards a destination ends at one node.
#include <unordered_map>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"

namespace mervalton::input {

namespace {

// Work arrays of the reader carry their own one-line messages.
void alloc_work(Model& m, FArray<int32_t, 1>& a, const char* name, const std::string& message,
                int64_t n) {
  // The fail_allocation hook, when set, can claim a failure for a named array. The real allocation
  // is then skipped and the run stops with the same message as when memory runs out.
  bool injected = m.fail_allocation && m.fail_allocation(name);
  if (injected || !a.allocate_dims({ext(n)}, name)) STOP_RUN(m, message);
}

}  // namespace

// Runs before map_zones_to_destinations: with super zones it leaves SuperZone.dat open just behind
// the count, and the marks in TMP_SUPERZONE at zero, for that function to use.
void count_destinations(Model& m, InputWork& w) {
  if (m.SUPERZONEFLAG == 0) {
    m.NOOFDEST_KSP = m.NOOFZONES;
    m.NOOFDEST = m.NOOFZONES;
  } else {
    if (!m.units.open(SUPERZONE_UNIT, "SuperZone.dat", OpenStatus::Old, UnitUse::Input))
      STOP_RUN(m, "Error when opening SuperZone.dat");
    eof_test(m, SUPERZONE_UNIT, "SuperZone.dat");
    read_or_warn(m, m.units.at(SUPERZONE_UNIT),
                 ReadField{"the number of super zones", m.NOOFDEST_KSP});
    check_count(m, SUPERZONE_UNIT, "SuperZone.dat", "number of super zones", m.NOOFDEST_KSP);
    alloc_work(m, w.TMP_SUPERZONE, "TMP_SUPERZONE",
               "allocate tmp_superzone error -\t   insufficient memory", m.NOOFDEST_KSP);
    w.TMP_SUPERZONE.fill(0);
    m.NOOFDEST = m.NOOFDEST_KSP;
  }
  // Taken before any destination connector is counted. The second pass numbers connectors upwards
  // from NOOFARCS_FILE and accepts no destination node above NOOFNODES_FILE, so both must keep the
  // values from before destination_first_pass raises NOOFARCS.
  m.NOOFARCS_FILE = m.NOOFARCS;
  m.NOOFNODES_FILE = m.NOOFNODES;
}

void map_zones_to_destinations(Model& m, InputWork& w) {
  if (m.SUPERZONEFLAG != 1) {
    for (int32_t z = 1; z <= m.NOOFZONES; ++z) m.MASTERDEST(z) = z;
  } else {
    // Fifteen numbers of five columns to a line; a longer list goes on over the next lines, so 40
    // zones take three.
    static const FixedLayout zones("(15I5)");
    UnitFile& f = m.units.at(SUPERZONE_UNIT);
    eof_test(m, SUPERZONE_UNIT, "SuperZone.dat");
    FreeRead(f).end();
    {
      // The zone list is read and not used.
      FixedRead r(f, zones);
      int32_t unused = 0;
      for (int32_t z = 1; z <= m.NOOFZONES; ++z) r >> unused;
      r.end();
    }
    FreeRead(f).end();
    {
      FixedRead r(f, zones);
      for (int32_t z = 1; z <= m.NOOFZONES; ++z) r >> m.MASTERDEST(z);
      r.end();
    }
  }
  // Checked for either kind of mapping, and before the marking below, which uses MASTERDEST as an
  // index into TMP_SUPERZONE.
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    // A destination below 1 indexes no destination either.
    if (m.MASTERDEST(z) > m.NOOFDEST_KSP || m.MASTERDEST(z) < 1)
      STOP_RUN(m, "Error in network.dat", free_line("Check the destination settings for zone", z));
  }
  if (m.SUPERZONEFLAG == 1) {
    // Every super zone must be the destination of at least one zone. With 3 super zones and zones
    // mapped to 1, 1 and 3, the mark of 2 stays 0 and the run stops.
    for (int32_t z = 1; z <= m.NOOFZONES; ++z) w.TMP_SUPERZONE(m.MASTERDEST(z)) = 1;
    for (int32_t s = 1; s <= m.NOOFDEST_KSP; ++s)
      if (w.TMP_SUPERZONE(s) == 0)
        STOP_RUN(m, "Inconsistency in superzone.dat",
                 free_line("There is no original zones mapping  to superzone ", s));
    m.units.close(SUPERZONE_UNIT);
  }
  m.DESTINATION.fill(0);
}

// Reads just the zone number and node count of each record, so that NOOFARCS includes all
// connectors before any is made: 1000 links and counts of 2 and 3 give 1005. Closing the file lets
// the second pass begin again at the first record.
void destination_first_pass(Model& m, InputWork& w) {
  static const FixedLayout layout("(2I5)");
  UnitFile& f = m.units.at(DESTINATION_UNIT);
  alloc_work(m, w.MMZONETMP, "MMZONETMP", "allocate mmzonetmp error - insufficient memory",
             m.NOOFZONES);
  for (int32_t i = 1; i <= m.NOOFZONES; ++i) {
    if (f.at_eof())
      STOP_RUN(m, "Error when reading destination.dat",
               "More zones are specified in network.dat than in", "destination.dat");
    int32_t zone = 0, n = 0;
    {
      FixedRead r(f, layout);
      r >> zone >> n;
      r.end();
    }
    // Added ahead of the range checks; a count outside 1 to 100 stops the run just below, so a
    // wrong sum is never used.
    m.NOOFARCS += n;
    // Indexed by the record's place in the file, not by zone number, so that check_duplicate_zones
    // can name the lines.
    w.MMZONETMP(i) = zone;
    if (n < 1)
      STOP_RUN(m, "Error in reading destination.dat", "Each zone needs to have at least one dest",
               free_line("Please check zone", i));
    // A record has room for 100 destination nodes.
    if (n > 100)
      STOP_RUN(m, "Error in reading destination.dat",
               free_line("Zone", i, "lists", n, "destination nodes; at most 100 are allowed"));
  }
  m.units.close(DESTINATION_UNIT);
}

// One pass over the records instead of comparing all pairs. For zone numbers 5, 7, 7, 5 the pair
// (2, 3) is found first, then replaced by (1, 4) because its first record is smaller.
void check_duplicate_zones(Model& m, InputWork& w) {
  // The first pair (i, j) in the order i, then j, ascending: the smallest
  // record that is repeated later, and its first repetition.
  std::unordered_map<int32_t, std::pair<int32_t, int32_t>> seen;
  seen.reserve(static_cast<size_t>(m.NOOFZONES) * 2);
  int32_t best_i = 0, best_j = 0;
  for (int32_t i = 1; i <= m.NOOFZONES; ++i) {
    // Each zone number maps to its first record and its first repetition, 0 while there is none.
    // An existing entry is left as it is, so the first record is never overwritten.
    auto [it, fresh] = seen.try_emplace(w.MMZONETMP(i), i, 0);
    // A third or later occurrence finds the repetition already set and is passed over.
    if (!fresh && it->second.second == 0) {
      it->second.second = i;
      if (best_i == 0 || it->second.first < best_i) {
        best_i = it->second.first;
        best_j = i;
      }
    }
  }
  if (best_i != 0)
    STOP_RUN(m, "Error when reading destination.dat", "Same zone number is specified twice",
             free_line("on lines", best_i, " and", best_j), "Check destination.dat for duplication",
             "of zone numbers");
  w.MMZONETMP.deallocate();
}

void destination_second_pass(Model& m, InputWork& w) {
  ++m.network_version;  // destination connectors
  static const FixedLayout layout("(2I5,100I7)");
  static const FixedLayout no_destination("('Found zone',I4,' contains no destination')");
  if (!m.units.open(DESTINATION_UNIT, "destination.dat", OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, "Error when opening destination.dat");
  UnitFile& f = m.units.at(DESTINATION_UNIT);
  w.connectors = 0;
  const ConnectorKind kind{LINKTYPE_DESTCONNECTOR, 10, 0.05f, 1.0f};
  // Indexed 1 to 100; element 0 is unused.
  int32_t nodes[101];
  for (int32_t i = 1; i <= m.NOOFZONES; ++i) {
    // Cleared for each record, so that no node of the previous zone can remain.
    for (int k = 1; k <= 100; ++k) nodes[k] = 0;
    eof_test(m, DESTINATION_UNIT, "destination.dat");
    int32_t zone = 0;
    ReadStatus status;
    {
      FixedRead r(f, layout);
      r >> zone >> m.NOOFCONSPERZONE(i);
      // The count comes from the same record just before it is used here. The cap keeps the reads
      // inside nodes.
      for (int32_t k = 1; k <= std::min(m.NOOFCONSPERZONE(i), 100); ++k) r >> nodes[k];
      status = r.end();
    }
    const int32_t n = std::min(m.NOOFCONSPERZONE(i), 100);
    for (int32_t k = 1; k <= n; ++k) {
      // An unknown node is reported before the read status is looked at, which gives the more
      // precise message. Numbers below 1 pass here and are stopped by the bad_node test.
      int32_t node = node_of(m, nodes[k]);
      if (nodes[k] >= 1 && (node == 0 || node > m.NOOFNODES_FILE))
        STOP_RUN(m, "Error when reading destination.dat",
                 free_line("The destination node:", nodes[k]),
                 free_line("for zone:", i, " does not exist"),
                 "Check network.dat for the list of existing nodes");
    }
    if (status != ReadStatus::Ok) STOP_RUN(m, "Error when reading destination.dat");
    if (n < 1) STOP_RUN(m, "Error in destination.dat", fixed_line(no_destination, i));
    // The zone number leads to the destination of the connectors: it must
    // be a zone of the network.
    bool bad_node = false;
    for (int32_t k = 1; k <= n; ++k) bad_node = bad_node || nodes[k] < 1;
    if (bad_node || zone < 1 || zone > m.NOOFZONES)
      STOP_RUN(m, free_line("Error in destination.dat, zone", i),
               "check number of zones and zone numbers");
    for (int32_t k = 1; k <= n; ++k) {
      m.CONNOINZONE(i, k) = nodes[k];
      ++w.connectors;
      // Connectors follow the links of the network without gaps: after 1000 links, a first record
      // with two nodes gets 1001 and 1002, and the next record starts at 1003.
      const int32_t l = m.NOOFARCS_FILE + w.connectors;
      make_zone_connector(m, l, m.IDNUM(nodes[k]), m.DESTINATION(m.MASTERDEST(zone)), kind);
    }
  }
}

void shared_destination_nodes(Model& m) {
  // Listings of each node in zone order; the check reports the third
  // listing of the lowest-numbered node listed more than twice.
  int32_t worst = 0, worst_zone = 0, worst_k = 0;
  FArray<int32_t, 1> count;
  count.allocate_dims({ext(m.NOOFNODES)}, "count");
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t k = 1; k <= m.NOOFCONSPERZONE(z); ++k) {
      int32_t n = m.IDNUM(m.CONNOINZONE(z, k));
      // Testing for exactly 3 considers a node once, at its third listing. Listings are counted,
      // not different zones, so a zone that names one node three times stops the run too.
      if (++count(n) == 3 && (worst == 0 || n < worst)) {
        worst = n;
        worst_zone = z;
        worst_k = k;
      }
    }
  // The worst node is held by its internal number; the message goes back through CONNOINZONE to
  // print the number used in the file.
  if (worst != 0)
    STOP_RUN(m, "A max of 2 zones may share a destination node",
             free_line("Destination node", m.CONNOINZONE(worst_zone, worst_k)),
             "Has been used more than twice",
             free_line("Check zone", worst_zone, "    in destination.dat"));
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t k = 1; k <= m.NOOFCONSPERZONE(z); ++k) {
      int32_t n = m.IDNUM(m.CONNOINZONE(z, k));
      // Column 1 counts the listings and the zones follow from column 2: from a zero count, zones
      // 4 and 9 give 2, 4, 9. The count is raised first because it places the zone, and the limit
      // of two checked above keeps a node within three columns.
      m.ICONZONE(n, 1) += 1;
      m.ICONZONE(n, m.ICONZONE(n, 1) + 1) = z;
    }
}

}  // namespace mervalton::input
