// Counts the heap allocations made by the whole benchmark program. The library allocates with
// malloc and calloc, not operator new, so alloc_count.cpp replaces malloc, calloc, realloc and
// free of the C library in this program (forwarding to glibc's own entry points) and counts
// every call that allocates.
#pragma once

#include <cstddef>

namespace zdbench {

// Allocations since the program started: malloc, calloc, and realloc to a non-zero size.
size_t allocations() noexcept;
// Whether the counter is in place (false where the C library offers no way to forward).
bool allocations_counted() noexcept;

}  // namespace zdbench
