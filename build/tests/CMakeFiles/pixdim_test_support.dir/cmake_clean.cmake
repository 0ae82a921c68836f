file(REMOVE_RECURSE
  "CMakeFiles/pixdim_test_support.dir/support/jpeg_builder.cpp.o"
  "CMakeFiles/pixdim_test_support.dir/support/jpeg_builder.cpp.o.d"
  "CMakeFiles/pixdim_test_support.dir/support/temp_files.cpp.o"
  "CMakeFiles/pixdim_test_support.dir/support/temp_files.cpp.o.d"
  "libpixdim_test_support.a"
  "libpixdim_test_support.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pixdim_test_support.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
