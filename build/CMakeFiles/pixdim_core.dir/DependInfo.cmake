
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/driver/config.cpp" "CMakeFiles/pixdim_core.dir/src/driver/config.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/driver/config.cpp.o.d"
  "/work/main/src/driver/flow.cpp" "CMakeFiles/pixdim_core.dir/src/driver/flow.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/driver/flow.cpp.o.d"
  "/work/main/src/driver/options.cpp" "CMakeFiles/pixdim_core.dir/src/driver/options.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/driver/options.cpp.o.d"
  "/work/main/src/driver/settings.cpp" "CMakeFiles/pixdim_core.dir/src/driver/settings.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/driver/settings.cpp.o.d"
  "/work/main/src/driver/wildcard.cpp" "CMakeFiles/pixdim_core.dir/src/driver/wildcard.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/driver/wildcard.cpp.o.d"
  "/work/main/src/help/help.cpp" "CMakeFiles/pixdim_core.dir/src/help/help.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/help/help.cpp.o.d"
  "/work/main/src/jpeg/exif.cpp" "CMakeFiles/pixdim_core.dir/src/jpeg/exif.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/jpeg/exif.cpp.o.d"
  "/work/main/src/jpeg/scanner.cpp" "CMakeFiles/pixdim_core.dir/src/jpeg/scanner.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/jpeg/scanner.cpp.o.d"
  "/work/main/src/jpeg/status.cpp" "CMakeFiles/pixdim_core.dir/src/jpeg/status.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/jpeg/status.cpp.o.d"
  "/work/main/src/platform/output.cpp" "CMakeFiles/pixdim_core.dir/src/platform/output.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/platform/output.cpp.o.d"
  "/work/main/src/platform/platform-posix.cpp" "CMakeFiles/pixdim_core.dir/src/platform/platform-posix.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/platform/platform-posix.cpp.o.d"
  "/work/main/src/report/measure.cpp" "CMakeFiles/pixdim_core.dir/src/report/measure.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/report/measure.cpp.o.d"
  "/work/main/src/report/pager.cpp" "CMakeFiles/pixdim_core.dir/src/report/pager.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/report/pager.cpp.o.d"
  "/work/main/src/report/report_line.cpp" "CMakeFiles/pixdim_core.dir/src/report/report_line.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/report/report_line.cpp.o.d"
  "/work/main/src/text/paths.cpp" "CMakeFiles/pixdim_core.dir/src/text/paths.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/text/paths.cpp.o.d"
  "/work/main/src/text/strings.cpp" "CMakeFiles/pixdim_core.dir/src/text/strings.cpp.o" "gcc" "CMakeFiles/pixdim_core.dir/src/text/strings.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
