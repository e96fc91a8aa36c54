// The counting allocator of the benchmark program: every allocation goes on to glibc's malloc
// through its __libc_ entry points and is counted on the way. A relaxed atomic load and store
// (no read-modify-write) keeps the count cheap; the benchmarks run on one thread.
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<size_t> g_allocations{0};
inline void count() noexcept {
  g_allocations.store(g_allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  if (size != 0) count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}  // extern "C"
#endif

namespace zdbench {

size_t allocations() noexcept { return g_allocations.load(std::memory_order_relaxed); }

bool allocations_counted() noexcept {
#if defined(__GLIBC__)
  return true;
#else
  return false;
#endif
}

}  // namespace zdbench
