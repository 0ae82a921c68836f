file(REMOVE_RECURSE
  "CMakeFiles/pixdim.dir/src/driver/main.cpp.o"
  "CMakeFiles/pixdim.dir/src/driver/main.cpp.o.d"
  "pixdim"
  "pixdim.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pixdim.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
