# Checks that PROGRAM is a 32-bit Windows console program (PE32, i386) that
# imports only DLLs that every Windows has, so that it runs with no DLL beside
# it, and that it carries no symbols or debug sections, as a release build
# (a debug build fails here). Run as:
#   cmake -DOBJDUMP=... -DPROGRAM=... -P CheckWindowsExe.cmake
# With -DWRESTOOL=... -DVERSION=... -DSCRATCH=..., it checks instead that
# PROGRAM carries a version resource, which Explorer shows, with the version
# VERSION and the other fields a user sees there.
cmake_minimum_required(VERSION 3.20)
if(WRESTOOL)
  execute_process(COMMAND ${WRESTOOL} -l ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT listing MATCHES "--type=16 ")
    message(FATAL_ERROR "${PROGRAM}: no version resource (type 16) in\n${listing}")
  endif()
  # Its strings are UTF-16LE: each ASCII character followed by a zero byte,
  # and each value ends in a zero character. Read as hex from the extracted
  # file, as CMake's strings end at a zero byte.
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}")
  execute_process(COMMAND ${WRESTOOL} -x --raw --type=16 -o ${SCRATCH} ${PROGRAM}
                  RESULT_VARIABLE status)
  file(GLOB extracted "${SCRATCH}/*")
  list(LENGTH extracted count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "${WRESTOOL} could not extract the version resource of ${PROGRAM}")
  endif()
  file(READ "${extracted}" resource HEX)
  foreach(entry FileDescription FileVersion=${VERSION} ProductVersion=${VERSION}
                ProductName=paircode OriginalFilename=paircode.exe LegalCopyright)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 key)
    string(HEX "${key}" key_hex)
    string(REGEX REPLACE "(..)" "\\100" key_hex "${key_hex}")
    set(pattern "${key_hex}0000(0000)*")
    list(LENGTH entry parts)
    if(parts EQUAL 2)
      list(GET entry 1 value)
      string(HEX "${value}" value_hex)
      string(REGEX REPLACE "(..)" "\\100" value_hex "${value_hex}")
      string(APPEND pattern "${value_hex}0000")
    endif()
    if(NOT resource MATCHES "${pattern}")
      message(FATAL_ERROR "${PROGRAM}: its version resource has no ${entry} (hex\n${resource})")
    endif()
  endforeach()
  message(STATUS "the version resource names paircode ${VERSION}")
  return()
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()

foreach(mark "file format pei-i386" "Magic[ \t]+010b[ \t]+\\(PE32\\)" "Subsystem[^\n]*Windows CUI")
  if(NOT dump MATCHES "${mark}")
    message(FATAL_ERROR "${PROGRAM}: no \"${mark}\" in its headers:\n${dump}")
  endif()
endforeach()

# The DLLs of Windows itself; the compiler's runtimes (libgcc_s_*, libstdc++-*,
# libwinpthread-*) must be linked in instead.
set(system_dlls kernel32.dll msvcrt.dll ntdll.dll advapi32.dll user32.dll)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM}: no imported DLL found in its headers")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll_lower)
  if(NOT dll_lower IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which is not part of Windows")
  endif()
  message(STATUS "imports ${dll}")
endforeach()

# Sections named .debug_* (or .zdebug_*, compressed), and the COFF symbol table.
execute_process(COMMAND ${OBJDUMP} -h -t ${PROGRAM} OUTPUT_VARIABLE sections RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot list the sections of ${PROGRAM}")
endif()
string(REGEX MATCHALL "\n +[0-9]+ \.z?debug[^ \n]*" debug_sections "${sections}")
if(debug_sections)
  string(REGEX REPLACE "\n +[0-9]+ " "" debug_sections "${debug_sections}")
  message(FATAL_ERROR "${PROGRAM} carries debug sections: ${debug_sections}")
endif()
if(NOT sections MATCHES "SYMBOL TABLE:[\r\n]+no symbols")
  message(FATAL_ERROR "${PROGRAM} carries a symbol table")
endif()
message(STATUS "no debug sections, no symbols")
