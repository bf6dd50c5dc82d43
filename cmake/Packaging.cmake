# What `cmake --install` puts in place, and the packages that `cpack` makes of
# it: a Debian package in a native Linux build, a ZIP in the Windows build.
# Both take their version from project(), as the manual page does.
include(GNUInstallDirs)

# Who answers for the Debian package, in its Maintainer field and in its
# changelog: whoever publishes a package sets it. The project has no address
# yet, and the default says so, in a domain reserved never to exist.
set(PAIRCODE_PACKAGE_MAINTAINER "paircode authors <no-address-yet@paircode.invalid>"
    CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")

# The changelog, one entry a release, newest first: the Debian package's
# changelog.gz, and the date in the manual page's footer, which is that of the
# newest entry (its trailer line, " -- who  Tue, 22 Dec 2026 ...").
# The newest entry is project()'s version, as Debian keeps versions: marked
# UNRELEASED in place of unstable while the work it lists goes on, its date
# that of its last change, and released with the release's date.
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog.in paircode_newest_entry LIMIT_COUNT 1)
if(NOT paircode_newest_entry MATCHES "^paircode \\(([^)]+)\\) (unstable|UNRELEASED)[^A-Za-z]")
  message(FATAL_ERROR "doc/changelog.in: its first line, \"${paircode_newest_entry}\", is not "
                      "\"paircode (VERSION) unstable; ...\" or \"... UNRELEASED; ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "doc/changelog.in: its newest entry is ${CMAKE_MATCH_1}, project() says "
                      "${PROJECT_VERSION}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog.in paircode_release
     REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9] " LIMIT_COUNT 1)
if(NOT paircode_release MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "doc/changelog.in: no trailer line with a date in its first entry")
endif()
set(paircode_release_day ${CMAKE_MATCH_1})
set(paircode_release_year ${CMAKE_MATCH_3})
set(paircode_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND paircode_months ${CMAKE_MATCH_2} paircode_release_month)
# The day as Debian's tools write it, "04", or as it may be written, "4".
string(REGEX REPLACE "^0" "" paircode_release_day ${paircode_release_day})
math(EXPR paircode_release_month "${paircode_release_month} + 1")
if(paircode_release_month LESS 10)
  string(PREPEND paircode_release_month 0)
endif()
if(paircode_release_day LESS 10)
  string(PREPEND paircode_release_day 0)
endif()
set(PAIRCODE_RELEASE_DATE ${paircode_release_year}-${paircode_release_month}-${paircode_release_day})

# The manual page, with the project's version and the release date in its
# footer.
configure_file(${PROJECT_SOURCE_DIR}/doc/paircode.1.in ${PROJECT_BINARY_DIR}/doc/paircode.1 @ONLY)

# The licence's holder and text, for the copyright file and the Windows
# program's version resource, and the one-line description that the Debian
# package and the version resource give.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence text")
endif()
set(licence_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence_text)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compress one phrase by pair codes and restore it")

if(EMSCRIPTEN)
  # The WebAssembly build packs the page alone, which web/CMakeLists.txt
  # installs: a folder to open or serve as it is.
elseif(WIN32)
  # The program's version resource (cmake/paircode.rc.in), compiled by the
  # toolchain's windres.
  enable_language(RC)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/paircode.rc.in ${PROJECT_BINARY_DIR}/paircode.rc @ONLY)
  target_sources(paircode PRIVATE ${PROJECT_BINARY_DIR}/paircode.rc)

  # A Windows user unpacks one folder: the program, and beside it a README for
  # Windows users, the manual page as plain text and the licence, all three
  # with CR LF line ends, which every Notepad shows as lines. Written at
  # configure time; a change to a source file configures again.
  install(TARGETS paircode RUNTIME DESTINATION .)
  configure_file(${PROJECT_SOURCE_DIR}/doc/README-windows.txt.in ${PROJECT_BINARY_DIR}/README.lf
                 @ONLY)
  # The manual page in plain ASCII: no bold or underlining by overstrikes,
  # no terminal escapes (grotty -b -c -o -u).
  find_program(PAIRCODE_GROFF groff REQUIRED)
  execute_process(COMMAND ${PAIRCODE_GROFF} -man -Tascii -P-bcou ${PROJECT_BINARY_DIR}/doc/paircode.1
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/paircode.lf RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render doc/paircode.1 as text")
  endif()
  foreach(text ${PROJECT_BINARY_DIR}/README.lf:README.txt ${PROJECT_BINARY_DIR}/paircode.lf:paircode.txt
               ${PROJECT_SOURCE_DIR}/LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 target)
    # file(READ) drops carriage returns, so every line end is a lone LF here.
    file(READ ${source} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/${target} "${content}")
    install(FILES ${PROJECT_BINARY_DIR}/${target} DESTINATION .)
  endforeach()
else()
  install(TARGETS paircode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  # The manual page and the changelog installed compressed, as Debian keeps
  # them; -n leaves out the name and time stamp, so that the same text gives
  # the same bytes.
  find_program(PAIRCODE_GZIP gzip REQUIRED)
  foreach(text man1/paircode.1 changelog)
    get_filename_component(name ${text} NAME)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/gz/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/doc/${name}
                               ${PROJECT_BINARY_DIR}/doc/gz/${name}
                       COMMAND ${PAIRCODE_GZIP} -9nf ${PROJECT_BINARY_DIR}/doc/gz/${name}
                       DEPENDS ${PROJECT_BINARY_DIR}/doc/${name} VERBATIM)
    list(APPEND paircode_compressed_docs ${PROJECT_BINARY_DIR}/doc/gz/${name}.gz)
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${paircode_compressed_docs})
  install(FILES ${PROJECT_BINARY_DIR}/doc/gz/paircode.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT docs)
  install(FILES ${PROJECT_BINARY_DIR}/doc/gz/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT docs)
  # The licence as Debian's machine-readable copyright file (where Debian
  # names the MIT licence "Expat"), made from LICENSE so that the two never
  # differ: its holder line, then its text indented by one space, with "."
  # for each empty line.
  string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
  string(REPLACE "\n" "\n " licence_text "${licence_text}")
  file(WRITE ${PROJECT_BINARY_DIR}/doc/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: ${PROJECT_NAME}\n\n"
       "Files: *\n"
       "Copyright: ${licence_holder}\n"
       "License: Expat\n ${licence_text}\n")
  install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT docs)
endif()
# Below the prefix, besides the program: what the install test expects.
if(NOT WIN32 AND NOT EMSCRIPTEN)
  set(PAIRCODE_INSTALLED_DOCS ${CMAKE_INSTALL_MANDIR}/man1/paircode.1.gz
                              ${CMAKE_INSTALL_DOCDIR}/changelog.gz ${CMAKE_INSTALL_DOCDIR}/copyright)
endif()

set(CPACK_PACKAGE_VENDOR "the paircode authors")
set(CPACK_PACKAGE_CONTACT "${PAIRCODE_PACKAGE_MAINTAINER}")
# Lines of at most 80 columns, as Debian's control files want them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "paircode asks for a phrase and reads one line. It replaces each\n"
       "two-character pair that recurs at an even offset with a one-byte code\n"
       "from 0x80 up, prints the compressed bytes, restores the phrase from those\n"
       "bytes alone and prints it.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# `cpack --config CPackSourceConfig.cmake` packs the source tree as it is on
# disk, untracked files included, without Git's own files, the build folders
# at the top of the tree, the browser tests' node_modules, and any tarball,
# ZIP or Debian package lying in it; `git archive` packs a commit
# (doc/packaging.md). The patterns are matched against absolute paths: the
# build folders' only below the source tree, whatever its own path holds.
# (Each special character bracketed: the patterns are written out again, and
# a backslash would have to be doubled for each writing.)
string(REGEX REPLACE "([.+*?()|{}$])" "[\\1]" paircode_source_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES
    "/[.]git/" "/[.]git$" "^${paircode_source_pattern}/build[^/]*/" "^${paircode_source_pattern}/out/"
    "/node_modules/" "/_CPack_Packages/" "[.](tar[.]gz|tgz|tar[.]xz|zip|deb)$")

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
  # needs), so it follows the program.
  find_program(PAIRCODE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(PAIRCODE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "No dpkg-shlibdeps (package dpkg-dev): the Debian package "
                   "would have no Depends, so cpack is not set up")
    set(CPACK_GENERATOR "")
  endif()
  # A distribution links its programs against the shared C library, so that a
  # fix to the library reaches every program without rebuilding it. Where
  # PAIRCODE_STATIC links paircode statically for its start-up time, the
  # package gets a twin of it linked the distribution's way, in build/deb/,
  # which only the package installs; `cmake --install` keeps the static one.
  # The twin is stripped of the .comment section (compiler versions), as
  # Debian's own packaging does, and binds its symbols at start-up so that
  # its relocations can all be made read-only (-z now).
  if(PAIRCODE_STATIC)
    paircode_program(paircode_deb ${PROJECT_SOURCE_DIR}/Main.cpp SHARED_LIBC)
    set_target_properties(paircode_deb PROPERTIES OUTPUT_NAME paircode
                                                  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/deb)
    target_link_options(paircode_deb PRIVATE -Wl,-z,relro,-z,now)
    add_custom_command(TARGET paircode_deb POST_BUILD
                       COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:paircode_deb>
                       VERBATIM)
    install(TARGETS paircode_deb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT deb_program
            EXCLUDE_FROM_ALL)
    set(paircode_deb_program deb_program)
  else()
    set(paircode_deb_program program)
  endif()
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL ${paircode_deb_program} docs)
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
