# Installation (cmake --install) and packages (cpack): a Debian package on
# Linux, a zip folder from the MinGW-w64 build for Windows.
#
# The program reads the configuration file beside its own executable, with
# symbolic links resolved.  So on Linux the executable goes to lib/pixdim/
# under the prefix and bin/pixdim is a relative link to it, and
# lib/pixdim/pixdim.cfg is a link to the configuration file under etc
# (/etc for the prefix /usr), where the system keeps configuration files
# and a package manager keeps the user's edits across upgrades.  On Windows
# everything lies in one folder: pixdim.exe with pixdim.cfg beside it.
#
# The configuration file and the Windows texts are written in UTF-8 under
# packaging/.  For Windows they are converted to code page 932 at build
# time, since the program there takes them as Shift-JIS bytes; on Linux the
# configuration file stays UTF-8, which the program reads in the locale's
# encoding.

include(GNUInstallDirs)

set(PIXDIM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PIXDIM_MAINTAINER "pixdim developers <pixdim@example.org>")
# The Debian package's own revision of the project's version.
set(PIXDIM_DEBIAN_REVISION 1)
set(PIXDIM_DEBIAN_VERSION ${PROJECT_VERSION}-${PIXDIM_DEBIAN_REVISION})
set(PIXDIM_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PIXDIM_GENERATED_DIR})

# pixdim_cp932_text(SOURCE OUTPUT [CRLF]): OUTPUT is SOURCE in code page 932.
function(pixdim_cp932_text source output)
  set(flags)
  if("CRLF" IN_LIST ARGN)
    set(flags --crlf)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND sh ${PIXDIM_PACKAGING_DIR}/to-cp932.sh ${flags} ${source} ${output}
    DEPENDS ${source} ${PIXDIM_PACKAGING_DIR}/to-cp932.sh
    COMMENT "Converting ${source} to code page 932"
    VERBATIM)
endfunction()

if(WIN32)
  set(pixdim_config ${PIXDIM_GENERATED_DIR}/pixdim.cfg)
  set(pixdim_readme ${PIXDIM_GENERATED_DIR}/README.txt)
  set(pixdim_license ${PIXDIM_GENERATED_DIR}/LICENSE.txt)
  configure_file(${PIXDIM_PACKAGING_DIR}/README-windows.txt
                 ${PIXDIM_GENERATED_DIR}/README-windows.utf8.txt @ONLY)
  pixdim_cp932_text(${PIXDIM_PACKAGING_DIR}/pixdim.cfg ${pixdim_config} CRLF)
  pixdim_cp932_text(${PIXDIM_GENERATED_DIR}/README-windows.utf8.txt
                    ${pixdim_readme} CRLF)
  pixdim_cp932_text(${PROJECT_SOURCE_DIR}/LICENSE ${pixdim_license} CRLF)
  add_custom_target(pixdim_docs ALL
    DEPENDS ${pixdim_config} ${pixdim_readme} ${pixdim_license})

  install(TARGETS pixdim RUNTIME DESTINATION .)
  install(FILES ${pixdim_config} ${pixdim_readme} ${pixdim_license}
          DESTINATION .)
else()
  set(pixdim_config ${PIXDIM_PACKAGING_DIR}/pixdim.cfg)
  set(pixdim_manual ${PIXDIM_GENERATED_DIR}/pixdim.1.gz)
  # The manual page carries the project's version.
  configure_file(${PROJECT_SOURCE_DIR}/doc/pixdim.1.in
                 ${PROJECT_BINARY_DIR}/doc/pixdim.1 @ONLY)
  add_custom_command(OUTPUT ${pixdim_manual}
    COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" sh
            ${PROJECT_BINARY_DIR}/doc/pixdim.1 ${pixdim_manual}
    DEPENDS ${PROJECT_BINARY_DIR}/doc/pixdim.1
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(pixdim_docs ALL DEPENDS ${pixdim_config} ${pixdim_manual})

  set(pixdim_program_dir lib/pixdim)
  install(TARGETS pixdim RUNTIME DESTINATION ${pixdim_program_dir})

  # bin/pixdim: a relative link, made here and installed as a link.
  file(RELATIVE_PATH pixdim_link_target /prefix/${CMAKE_INSTALL_BINDIR}
       /prefix/${pixdim_program_dir}/pixdim)
  file(MAKE_DIRECTORY ${PIXDIM_GENERATED_DIR}/bin)
  file(CREATE_LINK ${pixdim_link_target} ${PIXDIM_GENERATED_DIR}/bin/pixdim
       SYMBOLIC)
  install(FILES ${PIXDIM_GENERATED_DIR}/bin/pixdim
          DESTINATION ${CMAKE_INSTALL_BINDIR})

  install(FILES ${pixdim_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # Debian's copyright file (machine-readable, with the license's
  # permission notice as its text) and changelog.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(FIND "${license}" "Permission is hereby granted" notice_start)
  string(SUBSTRING "${license}" ${notice_start} -1 notice)
  string(STRIP "${notice}" notice)
  string(REPLACE "\n\n" "\n.\n" notice "${notice}")
  string(REPLACE "\n" "\n " PIXDIM_LICENSE_TEXT " ${notice}")
  configure_file(${PIXDIM_PACKAGING_DIR}/debian/copyright.in
                 ${PIXDIM_GENERATED_DIR}/debian/copyright @ONLY)
  configure_file(${PIXDIM_PACKAGING_DIR}/debian/changelog.in
                 ${PIXDIM_GENERATED_DIR}/debian/changelog.Debian @ONLY)
  set(pixdim_changelog ${PIXDIM_GENERATED_DIR}/debian/changelog.Debian.gz)
  add_custom_command(OUTPUT ${pixdim_changelog}
    COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" sh
            ${PIXDIM_GENERATED_DIR}/debian/changelog.Debian ${pixdim_changelog}
    DEPENDS ${PIXDIM_GENERATED_DIR}/debian/changelog.Debian
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(pixdim_debian_docs ALL DEPENDS ${pixdim_changelog})
  install(FILES ${PIXDIM_GENERATED_DIR}/debian/copyright ${pixdim_changelog}
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PIXDIM_PACKAGING_DIR}/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME pixdim)

  # The configuration directory depends on the prefix, which may be given
  # only at install time (cmake --install --prefix), so it is settled then.
  # An existing configuration file is the user's and is never replaced.
  install(CODE "
    set(pixdim_sysconfdir \"${CMAKE_INSTALL_SYSCONFDIR}\")
    set(pixdim_program_dir \"${pixdim_program_dir}\")
    set(pixdim_config \"${pixdim_config}\")
    set(pixdim_link_dir \"${PIXDIM_GENERATED_DIR}/etc-link\")")
  install(CODE [[
    if(IS_ABSOLUTE "${pixdim_sysconfdir}")
      set(pixdim_config_dir "${pixdim_sysconfdir}/pixdim")
    elseif(CMAKE_INSTALL_PREFIX MATCHES "^/(usr/?)?$")
      set(pixdim_config_dir "/${pixdim_sysconfdir}/pixdim")
    else()
      set(pixdim_config_dir "${CMAKE_INSTALL_PREFIX}/${pixdim_sysconfdir}/pixdim")
    endif()
    if(EXISTS "$ENV{DESTDIR}${pixdim_config_dir}/pixdim.cfg")
      message(STATUS "Keeping: $ENV{DESTDIR}${pixdim_config_dir}/pixdim.cfg")
    else()
      file(INSTALL DESTINATION "${pixdim_config_dir}" TYPE FILE
           FILES "${pixdim_config}")
    endif()
    # Beside the program: the link, renewed; a real file there is the
    # user's own choice and stays.
    set(pixdim_beside "${CMAKE_INSTALL_PREFIX}/${pixdim_program_dir}/pixdim.cfg")
    if(IS_SYMLINK "$ENV{DESTDIR}${pixdim_beside}")
      file(REMOVE "$ENV{DESTDIR}${pixdim_beside}")
    endif()
    if(EXISTS "$ENV{DESTDIR}${pixdim_beside}")
      message(STATUS "Keeping: $ENV{DESTDIR}${pixdim_beside}")
    else()
      file(MAKE_DIRECTORY "${pixdim_link_dir}")
      file(REMOVE "${pixdim_link_dir}/pixdim.cfg")
      file(CREATE_LINK "${pixdim_config_dir}/pixdim.cfg"
           "${pixdim_link_dir}/pixdim.cfg" SYMBOLIC)
      file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${pixdim_program_dir}"
           TYPE FILE FILES "${pixdim_link_dir}/pixdim.cfg")
    endif()
  ]])
endif()
add_dependencies(pixdim pixdim_docs)

# ---- The C library ---------------------------------------------------------
# Its own component, `library`: the header pixdim/pixdim.h and the
# libraries; on Linux also the CMake package (find_package(pixdim)) and
# pkg-config's pixdim.pc, both relocatable with the prefix.  On Windows
# pixdim.dll and its import library libpixdim.dll.a lie beside the program.

install(FILES ${PROJECT_SOURCE_DIR}/src/lib/pixdim/pixdim.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pixdim COMPONENT library)
if(WIN32)
  install(TARGETS pixdim_shared
          RUNTIME DESTINATION . COMPONENT library
          ARCHIVE DESTINATION . COMPONENT library)
else()
  set(pixdim_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pixdim)
  install(TARGETS pixdim_shared pixdim_static EXPORT pixdim-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                  NAMELINK_COMPONENT library
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
  install(EXPORT pixdim-targets NAMESPACE pixdim::
          DESTINATION ${pixdim_cmake_dir} COMPONENT library)
  include(CMakePackageConfigHelpers)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/pixdim-config.cmake.in
    ${PIXDIM_GENERATED_DIR}/pixdim-config.cmake
    INSTALL_DESTINATION ${pixdim_cmake_dir})
  # The library's interface changes compatibly within a major version.
  write_basic_package_version_file(${PIXDIM_GENERATED_DIR}/pixdim-config-version.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PIXDIM_GENERATED_DIR}/pixdim-config.cmake
                ${PIXDIM_GENERATED_DIR}/pixdim-config-version.cmake
          DESTINATION ${pixdim_cmake_dir} COMPONENT library)
  file(RELATIVE_PATH PIXDIM_PC_PREFIX_FROM_PCFILEDIR
       /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" PIXDIM_PC_PREFIX_FROM_PCFILEDIR
         "${PIXDIM_PC_PREFIX_FROM_PCFILEDIR}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/pixdim.pc.in
                 ${PIXDIM_GENERATED_DIR}/pixdim.pc @ONLY)
  install(FILES ${PIXDIM_GENERATED_DIR}/pixdim.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
endif()

# ---- Packages ------------------------------------------------------------

set(CPACK_PACKAGE_NAME pixdim)
set(CPACK_PACKAGE_VENDOR "the pixdim developers")
set(CPACK_PACKAGE_CONTACT "${PIXDIM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "size, resolution and compression of JPEG files (Japanese console tool)")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME pixdim-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  # The Debian package is the program's: the library's component stays out.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};pixdim;Unspecified;/")
  # The package installs under /usr with its configuration file in /etc,
  # whatever prefix the build tree was configured with.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_NAME pixdim)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PIXDIM_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${PIXDIM_DEBIAN_REVISION})
  # CPack puts the summary above this text.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"pixdim reports, for every JPEG file named on its command line, one line of
facts read from the file's header alone: the size in pixels, the bits per
pixel, the colour count, the resolution, the compression ratio, the JPEG
process type and the file format with its version.
.
Its messages, help screen and manual page are Japanese.")
  find_program(PIXDIM_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(PIXDIM_FILE_PROGRAM file)
  if(PIXDIM_DPKG_SHLIBDEPS AND PIXDIM_FILE_PROGRAM)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")  # the C++ runtime is linked in
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PIXDIM_PACKAGING_DIR}/debian/conffiles)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
