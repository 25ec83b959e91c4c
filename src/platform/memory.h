// How much memory this process can still take. Linux grants more than it
// has (pages are found only when written), so the storage constructors ask
// before they allocate instead of trusting a granted allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mervalton {

// Bytes this process can still take without the system killing it: the
// memory the system reports available, less what the process has reserved
// but not yet written, within its address-space and control-group limits.
// Nothing when the machine does not say, or when a memory checker reserves
// memory of its own, which makes the figures meaningless.
std::optional<int64_t> memory_headroom();

// Zeroed pages of a mapping of their own for `bytes`, starting on a
// boundary of `huge_page` bytes (a power of two) and asking the kernel for
// huge pages; null when the system refuses. Released by `release_pages`
// with the same size.
void* map_huge_pages(size_t bytes, size_t huge_page);
void release_pages(void* p, size_t bytes);

// The whole pages within the block [p, p + bytes) of memory this process
// allocated go back to the system, which finds them again, zeroed, when
// they are next written or read; the parts of pages at either end stay.
// Nothing happens where the system does not take them.
void give_back_pages(void* p, size_t bytes);

// Every later allocation of at least `bytes` gets pages of its own, zeroed
// by the system, and gives them back when freed. The C library otherwise
// raises that bound each time it frees such a block: the large tables an
// assignment iteration makes then come from its heap instead, where the
// clearing of a zeroed table writes every page of memory used before, and
// pages that nothing reads (the approach slots a node does not have) are
// held as if in use. Call before the run allocates; a library without the
// setting leaves things as they are.
void own_pages_from(size_t bytes);

}  // namespace mervalton
