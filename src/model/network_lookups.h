// Node-pair questions over the backward star: which link joins two nodes,
// where it stands in the star of its downstream node, and which approach
// slot an inbound link takes at the node where an outbound link begins.
// A look-up walks only the links entering one node, so it costs the same
// on any network. Also the small helpers of the input readers: the value
// swaps of the link sort and the end-of-file report.
#pragma once

#include <cstdint>
#include <string_view>

namespace mervalton {

struct Model;

// The link from internal node i to internal node j, 0 when none; of two
// parallel links the smaller link number.
int32_t GETFLINKFROMNODE(Model& m, int32_t i, int32_t j);
// The "network.dat" position of the link from i to j; 0 when there is none
// or it is a virtual connector.
int32_t GETORIGINFLINKFROMNODE(Model& m, int32_t i, int32_t j);
// The backward-star position of the link from i to j, 0 when none.
int32_t GETBLINKFROMNODE(Model& m, int32_t i, int32_t j);
// GETFLINKFROMNODE for node pairs read from files, which may name no
// network node (0 in a record the reader left empty): 0 for those.
int32_t link_of_nodes(Model& m, int32_t i, int32_t j);
// The approach slot (1-based) of inbound link l1 at the upstream node of
// l2, 0 when l1 does not enter that node.
int32_t MOVENOBACKLINK(Model& m, int32_t l1, int32_t l2);
// The column a of INLINK(l2, a) holding l1, 0 when l1 is no predecessor.
int32_t MOVENOFORLINK(Model& m, int32_t l1, int32_t l2);

// Exchanges of two values, one link array at a time, for the link sort.
void SWAPINTARRAY1B(int8_t& a, int8_t& b);
void SWAPINTARRAY2B(int32_t& a, int32_t& b);  // 4-byte values, whatever the name says
void SWAPREALARRAY(float& a, float& b);
void SWAPLOGARRAY(bool& a, bool& b);

// A file ended where a record must follow: the message and the file name,
// padded with blanks to 20 characters, go to the error log, then the run
// stops.
[[noreturn]] void ERREADEOF(Model& m, std::string_view name);

}  // namespace mervalton
