# Every test has a timeout, so that a test that hangs (a loop that no longer
# ends) fails within minutes instead of after CTest's default of 1500 s. A test
# whose own TIMEOUT is set keeps it; the GoogleTest cases get theirs when they
# are discovered (tests/CMakeLists.txt); the test EveryTestHasATimeout checks
# them all, those discovered included.
#
# tevo_quick_test_timeout: seconds for a test of the quick suite, a few times
#   what the slowest takes under ThreadSanitizer.
# tevo_long_test_timeout: seconds for a test labelled `long` (a sweep over a
#   whole range, under 30 s on one core as built for CI).
set(tevo_quick_test_timeout 120)
set(tevo_long_test_timeout 900)

# tevo_default_test_timeouts(): gives each test added so far in the calling
# folder, and none of its own, the timeout of its label. Each folder that adds
# tests calls it after its last (CMake sets a test's properties only in the
# folder that added it).
function(tevo_default_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      get_test_property(${test} LABELS labels)
      if("long" IN_LIST labels)
        set_tests_properties(${test} PROPERTIES TIMEOUT ${tevo_long_test_timeout})
      else()
        set_tests_properties(${test} PROPERTIES TIMEOUT ${tevo_quick_test_timeout})
      endif()
    endif()
  endforeach()
endfunction()
