# libpixdim: the inspection behind a C interface (src/lib/pixdim/pixdim.h),
# shared (libpixdim.so.1, pixdim.dll with its import library) and static
# (libpixdim.a), from the same inspection objects as the program.

include(GNUInstallDirs)  # the installed include folder of the targets

set(PIXDIM_LIBRARY_SOVERSION 1)

add_library(pixdim_library_objects OBJECT
  src/lib/pixdim.cpp
  src/lib/facts.cpp
)
set_target_properties(pixdim_library_objects PROPERTIES
  POSITION_INDEPENDENT_CODE ON)
target_include_directories(pixdim_library_objects PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src/lib>
  PRIVATE ${PIXDIM_GENERATED_INCLUDE_DIR})
target_link_libraries(pixdim_library_objects PRIVATE pixdim_inspection)
target_compile_options(pixdim_library_objects PRIVATE -fno-exceptions)
# The shared library exports what the header marks, and on Windows the
# header's functions are exported from it, not imported.
target_compile_definitions(pixdim_library_objects PRIVATE PIXDIM_SHARED_BUILD)

add_library(pixdim_shared SHARED
  $<TARGET_OBJECTS:pixdim_library_objects>
  $<TARGET_OBJECTS:pixdim_inspection>)
add_library(pixdim_static STATIC
  $<TARGET_OBJECTS:pixdim_library_objects>
  $<TARGET_OBJECTS:pixdim_inspection>)
foreach(library pixdim_shared pixdim_static)
  target_include_directories(${library} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src/lib>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${library} PROPERTIES OUTPUT_NAME pixdim)
endforeach()
target_compile_definitions(pixdim_static INTERFACE PIXDIM_STATIC)
set_target_properties(pixdim_shared PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PIXDIM_LIBRARY_SOVERSION}
  EXPORT_NAME pixdim)
set_target_properties(pixdim_static PROPERTIES EXPORT_NAME pixdim_static)
if(WIN32)
  # pixdim.dll beside pixdim.exe, libpixdim.dll.a to link it.
  set_target_properties(pixdim_shared PROPERTIES PREFIX "")
else()
  # Only the interface's functions leave the shared library.
  target_link_options(pixdim_shared PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/src/lib/pixdim.map
    -Wl,--no-undefined)
  set_property(TARGET pixdim_shared APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/src/lib/pixdim.map)
endif()
add_library(pixdim::pixdim ALIAS pixdim_shared)
add_library(pixdim::pixdim_static ALIAS pixdim_static)
