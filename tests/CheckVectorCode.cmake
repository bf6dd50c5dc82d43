# Checks that in PROGRAM, a 32-bit x86 program built for processors without
# SSE2, only the kernels that are chosen at run time by what the processor has
# touch a vector register of any width (MMX, XMM, YMM, ZMM, or an AVX-512 mask
# register), so that the program runs on a processor with none of them.
#
# The kernels that need a processor feature come from the kernel list, as
# CODER_TEST --list-kernels prints it (run through EMULATOR if it is not
# empty), and their functions from the naming rule of coder/Kernel.h: each
# ends in its kernel's name, capitalised. Every such kernel must also hold
# vector code: one that holds none has functions named otherwise, which the
# rule would not let through.
# Run as: cmake -DOBJDUMP=... -DPROGRAM=... -DCODER_TEST=... -DEMULATOR=...
#               -P CheckVectorCode.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${EMULATOR} ${CODER_TEST} --list-kernels OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CODER_TEST} --list-kernels failed (${status})")
endif()
string(REPLACE "\n" ";" listing "${listing}")
set(kernels "")
foreach(line IN LISTS listing)
  # "kernel sse2: needs sse2; ..." or "kernel scalar: needs nothing; ..."
  if(line MATCHES "^kernel ([a-z0-9]+): needs ([^;]*)" AND NOT CMAKE_MATCH_2 STREQUAL "nothing")
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 1 first)
    string(SUBSTRING "${CMAKE_MATCH_1}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    list(APPEND kernels "${first}${rest}")
  endif()
endforeach()
if(NOT kernels)
  message(FATAL_ERROR "${CODER_TEST} --list-kernels: no kernel that needs a processor feature")
endif()
list(JOIN kernels "|" kernel_names)
message(STATUS "kernels that need a processor feature: ${kernels}")

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -C ${PROGRAM} OUTPUT_VARIABLE dump
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()

string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(function "")
set(vector_functions "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
    set(function "${CMAKE_MATCH_1}")
  elseif(line MATCHES "%([xyz]?mm[0-9]|k[0-7])")
    # The function's own name, or the one a lambda inside it belongs to, ends
    # in the kernel's name right before its argument list.
    if(NOT function MATCHES "(${kernel_names})[(]")
      message(FATAL_ERROR "${function} uses a vector register, outside the kernels:\n${line}")
    endif()
    list(APPEND vector_functions "${function}")
  endif()
endforeach()
list(REMOVE_DUPLICATES vector_functions)
foreach(function IN LISTS vector_functions)
  message(STATUS "vector code in ${function}")
endforeach()
foreach(kernel IN LISTS kernels)
  set(own ${vector_functions})
  list(FILTER own INCLUDE REGEX "${kernel}[(]")
  if(NOT own)
    message(FATAL_ERROR "no function ending in ${kernel} holds vector code: "
                        "are the ${kernel} kernel's functions named by the rule?")
  endif()
endforeach()
