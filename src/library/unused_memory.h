// Memory that a store of the library holds but has not handed out, or has taken
// back: in a build with the address sanitizer it is poisoned, so that a stray
// access to it is caught as an access to freed memory would be; elsewhere the
// marks cost nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TEVO_MARK_UNUSED_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEVO_MARK_UNUSED_MEMORY 1
#endif
#endif

#if defined(TEVO_MARK_UNUSED_MEMORY)
#include <sanitizer/asan_interface.h>

inline void mark_unused(void* bytes, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(bytes, size);
}
inline void mark_used(void* bytes, std::size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
}
#else
inline void mark_unused(void*, std::size_t) {}
inline void mark_used(void*, std::size_t) {}
#endif
