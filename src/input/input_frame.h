// The steps of the input reader, in the order the run reads its files, and
// the small helpers they share. Private to the input folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/farray.h"
#include "core/units.h"
#include "model/model.h"
#include "model/unit_numbers.h"

namespace mervalton::input {

// Work arrays that live for one call of INPUT.
struct InputWork {
  FArray<int32_t, 1> TMP_SUPERZONE;
  FArray<int32_t, 1> MMZONETMP;
  FArray<int32_t, 1> CONNECTORTOORIGINFLAG;
  // Zone connectors made so far; connector c is link NOOFARCS_FILE + c.
  int32_t connectors = 0;
};

// A file name padded with blanks to 20 characters.
std::string pad20(std::string_view name);
// Stops with the end-of-file report when the unit has no further record.
void eof_test(Model& m, int unit, std::string_view name);
// The internal node of an external number; 0 for no node of the network,
// including numbers outside 1..999999.
int32_t node_of(Model& m, int64_t external);
// A count read from a file that sizes an array: negative, or more records
// than the file can hold, stops before anything is allocated.
void check_count(Model& m, int unit, std::string_view file, std::string_view what, int64_t count,
                 int64_t records_per_item = 1);

// "network.dat".
void read_network_header(Model& m);
void check_network_header(Model& m);
void count_virtual_nodes(Model& m);
void read_nodes(Model& m);
void read_links(Model& m);

// "GradeLengthPCE.dat".
void read_truck_equivalents(Model& m);
void assign_truck_classes(Model& m, int32_t link);

// "scenario.dat".
void read_scenario(Model& m);

// Destinations: "SuperZone.dat", "destination.dat".
void count_destinations(Model& m, InputWork& w);
void map_zones_to_destinations(Model& m, InputWork& w);
void destination_first_pass(Model& m, InputWork& w);
void check_duplicate_zones(Model& m, InputWork& w);
void destination_second_pass(Model& m, InputWork& w);
void shared_destination_nodes(Model& m);

// A zone connector: the virtual link from a zone's origin node to one of
// its generation nodes, or from a destination node to its zone's
// destination node. Both are uncongested links of the spare flow model;
// the kinds differ in their type, lanes, length and entry service.
struct ConnectorKind {
  int32_t link_type;
  int8_t lanes;
  float miles;
  float entry_service;  // of each of the 10 entry periods
};
// Makes link l a connector from internal node up to internal node down.
void make_zone_connector(Model& m, int32_t l, int32_t up, int32_t down, const ConnectorKind& kind);

// "origin.dat".
void origin_first_pass(Model& m, InputWork& w);
void origin_second_pass(Model& m, InputWork& w);
void origin_third_pass(Model& m);
void origin_fourth_pass(Model& m);

// Link ordering and the derived topology.
void order_links(Model& m);
void check_turn_limits(Model& m);

// Demand tables.
void read_demand_tables(Model& m);

// Flow models and the free-flow state of every link.
void read_flow_models(Model& m);

// "output_option.dat" and the link time-series files.
void read_output_options(Model& m);

}  // namespace mervalton::input
