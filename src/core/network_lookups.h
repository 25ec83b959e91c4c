// Node-pair questions over the backward star: which link joins two nodes,
// where it stands in the star of its downstream node, and which approach
// slot an inbound link takes at the node where an outbound link begins.
// Also the end-of-file report of the input readers.
#pragma once

#include <cstdint>
#include <string_view>

namespace mervalton {

struct Model;

// The link from internal node i to internal node j, 0 when none.
int32_t GETFLINKFROMNODE(Model& m, int32_t i, int32_t j);
// The backward-star position of the link from i to j, 0 when none.
int32_t GETBLINKFROMNODE(Model& m, int32_t i, int32_t j);
// The approach slot of inbound link l1 at the upstream node of l2, 0 when
// l1 does not enter that node.
int32_t MOVENOBACKLINK(Model& m, int32_t l1, int32_t l2);

// A file ended where a record must follow: two free-format lines, the
// message and the file name padded with blanks to 20 characters, then stop.
[[noreturn]] void ERREADEOF(Model& m, std::string_view name);

}  // namespace mervalton
