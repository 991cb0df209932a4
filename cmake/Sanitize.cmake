# TEVO_SANITIZE: every target, the tests included, built and linked with
# AddressSanitizer and UndefinedBehaviorSanitizer. The first report ends the
# process, so that a test cannot pass over a fault it provoked.
#
# TEVO_SANITIZE_LOG_DIR: when set, every sanitized program writes its reports to
# files in that folder instead of standard error. The tests run tevo with an
# environment of their own, where ASAN_OPTIONS does not reach, and many of them
# expect exit status 1 and look at only some of standard error: a report there
# could go unseen. A folder that is still empty after the tests proves there
# was none.
#
# TEVO_SANITIZE_THREAD: every target built with ThreadSanitizer instead, for the
# work the reader shares among threads; it cannot be combined with the above.
#
# TEVO_FUZZ: the libFuzzer targets of fuzz/, built with Clang only; the top
# file adds that folder once the libraries it instruments are defined.
#
# Include it before the folders and targets it is to reach.
option(TEVO_FUZZ "Build the libFuzzer targets of fuzz/ (Clang)" OFF)
option(TEVO_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TEVO_SANITIZE_THREAD "Build everything with ThreadSanitizer" OFF)
set(TEVO_SANITIZE_LOG_DIR "" CACHE PATH
    "With TEVO_SANITIZE, the folder sanitized programs write their reports to (empty: stderr)")

if(TEVO_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "TEVO_SANITIZE needs GCC or Clang")
  endif()
  set(tevo_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                          -fno-omit-frame-pointer)
  add_compile_options(${tevo_sanitize_flags})
  add_link_options(${tevo_sanitize_flags})
  # The sanitizer runtimes are shared libraries that interpose on the C++
  # runtime's allocation and exception entry points, and are built and tested
  # against the shared one; the static link only saves start-up time, which a
  # sanitized build does not care about. A normal variable of that name makes
  # the option() of the top file a no-op (policy CMP0077), so the cache keeps
  # the user's own choice for when the sanitizers are switched off again.
  set(TEVO_STATIC_CXX_RUNTIME OFF)

  if(TEVO_SANITIZE_LOG_DIR)
    file(MAKE_DIRECTORY ${TEVO_SANITIZE_LOG_DIR})
    string(REPLACE "\\" "\\\\" tevo_log_prefix "${TEVO_SANITIZE_LOG_DIR}")
    string(REPLACE "\"" "\\\"" tevo_log_prefix "${tevo_log_prefix}")
    # The runtimes ask these hooks before they read the environment, so the
    # setting holds in every process, whatever environment it was given.
    set(tevo_sanitizer_defaults ${PROJECT_BINARY_DIR}/generated/sanitizer_defaults.cpp)
    file(CONFIGURE OUTPUT ${tevo_sanitizer_defaults} CONTENT [[
extern "C" const char* __asan_default_options() {
    return "log_path=@tevo_log_prefix@/asan";
}
extern "C" const char* __ubsan_default_options() {
    return "log_path=@tevo_log_prefix@/ubsan:print_stacktrace=1";
}
]] @ONLY)

    # Every executable of the build takes the hooks; the folders are walked once
    # the top file has defined them all.
    function(tevo_sanitizer_defaults_everywhere directory)
      get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
          target_sources(${target} PRIVATE ${tevo_sanitizer_defaults})
        endif()
      endforeach()
      get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
      foreach(subdirectory ${subdirectories})
        tevo_sanitizer_defaults_everywhere(${subdirectory})
      endforeach()
    endfunction()
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL
                   tevo_sanitizer_defaults_everywhere ${PROJECT_SOURCE_DIR})
  endif()
endif()

if(TEVO_SANITIZE_THREAD)
  if(TEVO_SANITIZE)
    message(FATAL_ERROR "TEVO_SANITIZE_THREAD cannot be combined with TEVO_SANITIZE")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "TEVO_SANITIZE_THREAD needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # As for the address sanitizer: its runtime interposes on the shared C++ runtime.
  set(TEVO_STATIC_CXX_RUNTIME OFF)
endif()
