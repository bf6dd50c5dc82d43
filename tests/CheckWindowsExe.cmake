# Checks that PROGRAM is a 32-bit Windows console program (PE32, i386) that
# imports only DLLs that every Windows has, so that it runs with no DLL beside
# it. Run as: cmake -DOBJDUMP=... -DPROGRAM=... -P CheckWindowsExe.cmake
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
