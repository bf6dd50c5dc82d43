# Checks that in PROGRAM, a 32-bit x86 program built for processors without
# SSE2, only the kernels that are chosen at run time by what the processor has
# (their names say which instruction set: Sse2, Avx2) touch a vector register,
# so that the program runs on a processor without SSE2.
# Run as: cmake -DOBJDUMP=... -DPROGRAM=... -P CheckVectorCode.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -C ${PROGRAM} OUTPUT_VARIABLE dump
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()

string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(function "")
set(kernels "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
    set(function "${CMAKE_MATCH_1}")
  elseif(line MATCHES "%[xy]mm[0-9]")
    if(NOT function MATCHES "(Sse2|Avx2)[(]")
      message(FATAL_ERROR "${function} uses a vector register, outside the kernels:\n${line}")
    endif()
    list(APPEND kernels "${function}")
  endif()
endforeach()
list(REMOVE_DUPLICATES kernels)
if(NOT kernels)
  message(FATAL_ERROR "${PROGRAM}: no kernel uses a vector register; is it built for x86?")
endif()
foreach(kernel IN LISTS kernels)
  message(STATUS "vector code in ${kernel}")
endforeach()
