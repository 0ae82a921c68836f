
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/driver/config_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/driver/config_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/driver/config_test.cpp.o.d"
  "/work/main/tests/driver/options_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/driver/options_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/driver/options_test.cpp.o.d"
  "/work/main/tests/driver/wildcard_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/driver/wildcard_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/driver/wildcard_test.cpp.o.d"
  "/work/main/tests/help/help_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/help/help_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/help/help_test.cpp.o.d"
  "/work/main/tests/jpeg/exif_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/jpeg/exif_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/jpeg/exif_test.cpp.o.d"
  "/work/main/tests/jpeg/scanner_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/jpeg/scanner_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/jpeg/scanner_test.cpp.o.d"
  "/work/main/tests/report/measure_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/report/measure_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/report/measure_test.cpp.o.d"
  "/work/main/tests/report/pager_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/report/pager_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/report/pager_test.cpp.o.d"
  "/work/main/tests/report/report_line_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/report/report_line_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/report/report_line_test.cpp.o.d"
  "/work/main/tests/text/paths_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/text/paths_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/text/paths_test.cpp.o.d"
  "/work/main/tests/text/strings_test.cpp" "tests/CMakeFiles/pixdim_tests.dir/text/strings_test.cpp.o" "gcc" "tests/CMakeFiles/pixdim_tests.dir/text/strings_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/tests/CMakeFiles/pixdim_test_support.dir/DependInfo.cmake"
  "/work/main/build/CMakeFiles/pixdim_core.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
