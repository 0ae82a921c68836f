# The sources are UTF-8, and every text the program holds is code page 932
# (the Shift-JIS of Windows).  Every target of the project compiles a copy
# of its sources, made in the build tree by tools/cp932_literals.py, whose
# plain string and character literals hold the code page 932 bytes of their
# text as escapes.  The C library's iconv converts them, as GCC's
# -fexec-charset=CP932 would, so GCC, Clang and MinGW-w64 build the same
# texts.  A #line directive keeps diagnostics on the real file; an edit of a
# source makes its copy again.
#
# pixdim_texts_in_code_page_932() applies this to every target that the
# project defines, once the top-level CMakeLists.txt has been read.

if(CMAKE_VERSION VERSION_LESS 3.19)
  message(FATAL_ERROR "The code page 932 texts need CMake 3.19 or newer")
endif()

find_program(PIXDIM_PYTHON3 python3 HINTS /usr/bin REQUIRED)
find_program(PIXDIM_ICONV iconv HINTS /usr/bin REQUIRED)
set(PIXDIM_TEXTS_TOOL ${PROJECT_SOURCE_DIR}/tools/cp932_literals.py)
set(PIXDIM_TEXTS_COPIES ${PROJECT_BINARY_DIR}/cp932)

function(pixdim_texts_in_code_page_932)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL _pixdim_texts_of_directory ${PROJECT_SOURCE_DIR})
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL _pixdim_texts_headers_test)
endfunction()

# The project's own compiled sources: under its source folder, outside the
# build tree (the build folders are inside the source folder).
function(_pixdim_texts_copies_source source result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cc|cxx|c)$")
    return()
  endif()
  file(RELATIVE_PATH from_project ${PROJECT_SOURCE_DIR} ${source})
  file(RELATIVE_PATH from_build ${PROJECT_BINARY_DIR} ${source})
  if(from_project MATCHES "^\\.\\./" OR NOT from_build MATCHES "^\\.\\./")
    return()
  endif()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

# The copy of one source, and once for the whole build its rule.
function(_pixdim_texts_copy source result)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
  set(copy ${PIXDIM_TEXTS_COPIES}/${relative})
  get_property(made GLOBAL PROPERTY PIXDIM_TEXTS_MADE)
  if(NOT copy IN_LIST made)
    set_property(GLOBAL APPEND PROPERTY PIXDIM_TEXTS_MADE ${copy})
    get_filename_component(folder ${copy} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(
      OUTPUT ${copy}
      COMMAND ${PIXDIM_PYTHON3} ${PIXDIM_TEXTS_TOOL} --iconv ${PIXDIM_ICONV}
              ${source} ${copy}
      DEPENDS ${source} ${PIXDIM_TEXTS_TOOL}
      COMMENT "Code page 932 texts of ${relative}"
      VERBATIM)
  endif()
  set(${result} ${copy} PARENT_SCOPE)
endfunction()

function(_pixdim_texts_of_target target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  if(NOT sources)
    return()
  endif()
  set(replaced)
  set(changed FALSE)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      list(APPEND replaced ${source})
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    _pixdim_texts_copies_source(${path} copies)
    if(NOT copies OR NOT EXISTS ${path})
      list(APPEND replaced ${source})
      continue()
    endif()
    _pixdim_texts_copy(${path} copy)
    # The copy's quoted includes are looked for beside the source first, as
    # the source's own would be.  GCC takes a file that #line renames for a
    # header, where a class deriving from one of an anonymous namespace
    # would be a fault; in the source itself it is sound.
    get_filename_component(source_folder ${path} DIRECTORY)
    set_source_files_properties(${copy} TARGET_DIRECTORY ${target} PROPERTIES
      GENERATED ON
      COMPILE_OPTIONS "-iquote;${source_folder};$<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>")
    list(APPEND replaced ${copy})
    set(changed TRUE)
  endforeach()
  if(changed)
    set_property(TARGET ${target} PROPERTY SOURCES ${replaced})
    add_dependencies(${target} pixdim_texts)
  endif()
endfunction()

function(_pixdim_texts_of_directory directory)
  if(NOT TARGET pixdim_texts)
    add_custom_target(pixdim_texts)
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    _pixdim_texts_of_target(${target})
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    _pixdim_texts_of_directory(${folder})
  endforeach()
  if(directory STREQUAL PROJECT_SOURCE_DIR)
    get_property(made GLOBAL PROPERTY PIXDIM_TEXTS_MADE)
    set_property(TARGET pixdim_texts APPEND PROPERTY SOURCES ${made})
  endif()
endfunction()

# Only sources are copied: a header's texts would reach the compiler as
# UTF-8, so a test fails for any.  Another tests the copies' maker.
function(_pixdim_texts_headers_test)
  if(NOT PIXDIM_TESTS)
    return()
  endif()
  file(GLOB_RECURSE headers LIST_DIRECTORIES false
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.h.in
       ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.h
       ${PROJECT_SOURCE_DIR}/bench/*.h)
  add_test(NAME texts_in_headers
           COMMAND ${PIXDIM_PYTHON3} ${PIXDIM_TEXTS_TOOL} --check ${headers})
  add_test(NAME texts_tool
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/text/cp932_literals_test.sh
                   ${PIXDIM_PYTHON3} ${PIXDIM_TEXTS_TOOL})
endfunction()
