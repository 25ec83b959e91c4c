// Per-link loops of a step whose links neither read nor write what
// another link's turn writes: on a large network they run on the path
// computation's threads, a range of links each, so their results are the
// same on any number of threads.
#pragma once

#include <cstdint>
#include <functional>

#include "model/model.h"

namespace mervalton {

// Runs work(first, last) over ranges that cover links 1 .. n once each,
// on the calling thread alone when the network is small or one thread was
// asked for. What work throws comes out here; on several threads once
// every range has run, and that of the first range that threw.
void for_link_ranges(Model& m, int32_t n,
                     const std::function<void(int32_t first, int32_t last)>& work);

}  // namespace mervalton
