// Bytes the program holds on the heap right now, without what the allocator keeps in reserve
// (freed memory in AddressSanitizer's quarantine or glibc's free lists does not count).
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLOPEWOOD_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SLOPEWOOD_SOAK_ASAN 1
#endif

#ifdef SLOPEWOOD_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace sw::soak {

inline size_t live_heap_bytes() {
#ifdef SLOPEWOOD_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
}

}  // namespace sw::soak
