// Whether the tests and the program they run are built with a sanitizer, whose
// allocator no preloaded one replaces and whose shadow memory no limit of
// address space leaves room for.
#pragma once

namespace tevo_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

} // namespace tevo_test
