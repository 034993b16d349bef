// Counts heap allocations made on the calling thread while counting is on: every malloc, calloc
// and realloc, so operator new and Bullet's own allocator are both seen. Include it in one
// benchmark program only: it replaces the C library's allocation entry points for the program.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
}

namespace bench {

struct AllocCount {
  bool on = false;     // count this thread's allocations
  uint64_t calls = 0;  // allocations counted so far
};
inline thread_local AllocCount alloc_count;

// Allocations made by `fn` on this thread.
template <class F>
uint64_t allocations_in(F&& fn) {
  uint64_t before = alloc_count.calls;
  alloc_count.on = true;
  fn();
  alloc_count.on = false;
  return alloc_count.calls - before;
}

}  // namespace bench

extern "C" {
void* malloc(size_t size) {
  if (bench::alloc_count.on) ++bench::alloc_count.calls;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  if (bench::alloc_count.on) ++bench::alloc_count.calls;
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  if (bench::alloc_count.on) ++bench::alloc_count.calls;
  return __libc_realloc(p, size);
}
}
