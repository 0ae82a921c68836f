file(REMOVE_RECURSE
  "CMakeFiles/pixdim_tests.dir/driver/config_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/driver/config_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/driver/options_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/driver/options_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/driver/wildcard_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/driver/wildcard_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/help/help_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/help/help_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/jpeg/exif_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/jpeg/exif_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/jpeg/scanner_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/jpeg/scanner_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/report/measure_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/report/measure_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/report/pager_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/report/pager_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/report/report_line_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/report/report_line_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/text/paths_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/text/paths_test.cpp.o.d"
  "CMakeFiles/pixdim_tests.dir/text/strings_test.cpp.o"
  "CMakeFiles/pixdim_tests.dir/text/strings_test.cpp.o.d"
  "pixdim_tests"
  "pixdim_tests.pdb"
  "pixdim_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pixdim_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
