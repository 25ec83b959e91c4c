// The shared records of the routing-policy files.
#include "assignment/policy_file_lines.h"

#include "core/number_format.h"

namespace mervalton {

namespace {

// Nodes on a node line after its first field.
constexpr int32_t kNodesPerLine = 150;

void append_count(std::string& line, int32_t v, int width) {
  const std::string digits = std::to_string(v);
  // A count that exactly fills its width comes here too, so a blank still parts it from the field
  // before: at width 5, 1234 is padded to five characters, but 12345 takes six and shifts the rest
  // of the line.
  if (static_cast<int>(digits.size()) >= width) {
    line.push_back(' ');
    line += digits;
  } else {
    append_int(line, v, width);
  }
}

}  // namespace

void write_policy_cell_header(UnitFile& f, std::string& line, int32_t zone, int32_t paths,
                              int32_t vehicles, int count_width) {
  f.write_line(free_line("---------"));
  line = free_line("origin, # of paths and Veh", zone);
  append_count(line, paths, count_width);
  append_count(line, vehicles, count_width);
  f.write_line(line);
}

void write_policy_share_line(UnitFile& f, std::string& line, int32_t numveh, float share) {
  line.clear();
  append_int(line, numveh, 6);
  append_fixed(line, share, 8, 4);
  f.write_line(line);
}

void write_policy_node_lines(UnitFile& f, std::string& line, const int32_t* nodes, int32_t n) {
  line.clear();
  append_int(line, n, 4);
  int32_t j = 0;
  for (int32_t k = 0; k < kNodesPerLine && j < n; ++k) append_int(line, nodes[j++], 7);
  f.write_line(line);
  // j carries on from the first line, so no node is repeated or skipped. For n = 302 the lines
  // list 150, 151 and 1 nodes; for n = 0 the count line stands alone.
  while (j < n) {
    line.clear();
    append_int(line, nodes[j++], 4);
    for (int32_t k = 0; k < kNodesPerLine && j < n; ++k) append_int(line, nodes[j++], 7);
    f.write_line(line);
  }
}

}  // namespace mervalton
