// The exchanges the input reader's link sort makes array by array, and the
// report of an input file that ends before its expected records.
#include <string>
#include <utility>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

void SWAPINTARRAY1B(int8_t& a, int8_t& b) {
  std::swap(a, b);
}
void SWAPINTARRAY2B(int32_t& a, int32_t& b) {
  std::swap(a, b);
}
void SWAPREALARRAY(float& a, float& b) {
  std::swap(a, b);
}
void SWAPLOGARRAY(bool& a, bool& b) {
  std::swap(a, b);
}

void ERREADEOF(Model& m, std::string_view name) {
  // The readers keep the file name in a 20-character text.
  std::string name20(name.substr(0, 20));
  name20.resize(20, ' ');
  STOP_RUN(m, free_line("Error! End-of-file while reading"), free_line(name20));
}

}  // namespace mervalton
