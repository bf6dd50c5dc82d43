# What `cmake --install` puts in place, and the packages that `cpack` makes of
# it: a Debian package in a native Linux build, a ZIP in the Windows build.
# Both take their version from project(), as the manual page does.
include(GNUInstallDirs)

# The manual page, with the project's version in its footer.
configure_file(${PROJECT_SOURCE_DIR}/doc/paircode.1.in ${PROJECT_BINARY_DIR}/doc/paircode.1 @ONLY)

if(EMSCRIPTEN)
  # The WebAssembly build packs the page alone, which web/CMakeLists.txt
  # installs: a folder to open or serve as it is.
elseif(WIN32)
  # A Windows user unpacks one folder: the program, and beside it the README
  # and the licence as text files with CR LF line ends, which every Notepad
  # shows as lines. Written at configure time; a change to either source file
  # configures again.
  install(TARGETS paircode RUNTIME DESTINATION .)
  foreach(text README.md:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 target)
    # file(READ) drops carriage returns, so every line end is a lone LF here.
    file(READ ${PROJECT_SOURCE_DIR}/${source} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/${target} "${content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
    install(FILES ${PROJECT_BINARY_DIR}/${target} DESTINATION .)
  endforeach()
else()
  install(TARGETS paircode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/doc/paircode.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The licence as Debian's machine-readable copyright file (where Debian
  # names the MIT licence "Expat"), made from LICENSE so that the two never
  # differ: its holder line, then its text indented by one space, with "."
  # for each empty line.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence text")
  endif()
  set(licence_holder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" licence_text)
  string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
  string(REPLACE "\n" "\n " licence_text "${licence_text}")
  file(WRITE ${PROJECT_BINARY_DIR}/doc/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: ${PROJECT_NAME}\n\n"
       "Files: *\n"
       "Copyright: ${licence_holder}\n"
       "License: Expat\n ${licence_text}\n")
  install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# Below the prefix, besides the program: what the install test expects.
if(NOT WIN32 AND NOT EMSCRIPTEN)
  set(PAIRCODE_INSTALLED_DOCS ${CMAKE_INSTALL_MANDIR}/man1/paircode.1
                              ${CMAKE_INSTALL_DOCDIR}/copyright)
endif()

set(CPACK_PACKAGE_VENDOR "the paircode authors")
set(CPACK_PACKAGE_CONTACT "the paircode authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compress one phrase by pair codes and restore it")
# Lines of at most 80 columns, as Debian's control files want them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "paircode asks for a phrase and reads one line. It replaces each\n"
       "two-character pair that recurs at an even offset with a one-byte code\n"
       "from 0x80 up, prints the compressed bytes, restores the phrase from those\n"
       "bytes alone and prints it.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")

if(EMSCRIPTEN)
  # paircode-<version>-web.zip: the page in one folder of that name.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-web)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  # A cross build would need the target's libraries known to dpkg to work out
  # its dependencies; only a native build makes the Debian package.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # paircode_VERSION_ARCH.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_STRIP_FILES ON)
  # Depends is worked out from the libraries that the program is linked
  # against (libc6 and libstdc++6, with the libgcc-s1 that libstdc++6 itself
  # needs), so it follows the program: a static one depends on nothing.
  find_program(PAIRCODE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(PAIRCODE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "No dpkg-shlibdeps (package dpkg-dev): the Debian package "
                   "would have no Depends, so cpack is not set up")
    set(CPACK_GENERATOR "")
  endif()
else()
  set(CPACK_GENERATOR "")
endif()

# Whether cpack makes a Debian package, for the tests: include(CPack) leaves
# CPACK_GENERATOR set to the source package's generator.
if("DEB" IN_LIST CPACK_GENERATOR)
  set(PAIRCODE_DEB_PACKAGE ON)
else()
  set(PAIRCODE_DEB_PACKAGE OFF)
endif()
if(CPACK_GENERATOR)
  include(CPack)
endif()
