# Checks that PROGRAM is a 32-bit Windows console program (PE32, i386) that
# imports only DLLs that every Windows has, so that it runs with no DLL beside
# it, and that it carries no symbols or debug sections, as a release build
# (a debug build fails here). Run as:
#   cmake -DOBJDUMP=... -DPROGRAM=... -P CheckWindowsExe.cmake
cmake_minimum_required(VERSION 3.20)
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
