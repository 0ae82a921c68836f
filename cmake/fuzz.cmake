# PIXDIM_FUZZ adds the libFuzzer targets of fuzz/ (Clang only); fuzz/run.sh
# configures, builds and runs them.
option(PIXDIM_FUZZ "Build the libFuzzer targets (needs Clang)" OFF)
if(PIXDIM_FUZZ)
  add_subdirectory(fuzz)
endif()
