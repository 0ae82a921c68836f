# PIXDIM_FUZZ adds the libFuzzer targets of fuzz/ (Clang only); fuzz/run.sh
# configures, builds and runs them.
option(PIXDIM_FUZZ "Build the libFuzzer targets (needs Clang)" OFF)

set(PIXDIM_FUZZ_TARGETS inspect_jpeg exif check config option wildcard paths)
# The inputs that once broke a target, in fuzz/regressions/TARGET/: the
# fuzz build replays them through libFuzzer, the unit-test build through
# the target's entry function alone (fuzz/replay_main.cpp).
set(PIXDIM_FUZZ_REGRESSIONS ${PROJECT_SOURCE_DIR}/fuzz/regressions)

# pixdim_fuzz_regressions(TARGET COMMAND...): the test fuzz_regressions_TARGET
# runs COMMAND with the target's folder of kept inputs, when it has one.
function(pixdim_fuzz_regressions target)
  set(folder ${PIXDIM_FUZZ_REGRESSIONS}/${target})
  if(IS_DIRECTORY ${folder})
    add_test(NAME fuzz_regressions_${target} COMMAND ${ARGN} ${folder})
    set_tests_properties(fuzz_regressions_${target} PROPERTIES TIMEOUT 60)
  endif()
endfunction()

if(PIXDIM_FUZZ)
  enable_testing()
  add_subdirectory(fuzz)
endif()
