# GoogleTest from the system: the installed package when there is one, otherwise the
# source tree that Debian's googletest package installs under /usr/src/googletest.
find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND OR CMAKE_CROSSCOMPILING)
  set(PIXDIM_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  if(NOT EXISTS ${PIXDIM_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest not found: install the Debian package googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  get_directory_property(pixdim_own_options COMPILE_OPTIONS)
  set(gtest_options ${pixdim_own_options})
  list(REMOVE_ITEM gtest_options -Werror)
  # GoogleTest's texts are its own: under C++20 the <chrono> it includes
  # holds a character that code page 932 lacks.
  list(REMOVE_ITEM gtest_options -fexec-charset=CP932)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${gtest_options}")
  add_subdirectory(${PIXDIM_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${pixdim_own_options}")
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
