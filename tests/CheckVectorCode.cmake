# Checks that in PROGRAM, a 32-bit x86 program built for processors without
# SSE2, only the kernels that are chosen at run time by what the processor has
# touch a vector register of any width (MMX, XMM, YMM, ZMM, or an AVX-512 mask
# register), so that the program runs on a processor with none of them.
#
# The kernels are known by the naming rule of coder/TableScan.h: each function
# of a kernel ends in its kernel's name, capitalised, and the kernels that need
# a processor feature are the rows of kTableScans in KERNEL_TABLE
# (coder/TableScan.cpp) written {&k<Name>TableScan, &CpuFeatures::<feature>}.
# Every such kernel must also hold vector code: one that holds none has
# functions named otherwise, which the rule would not let through.
# Run as: cmake -DOBJDUMP=... -DPROGRAM=... -DKERNEL_TABLE=... -P CheckVectorCode.cmake
cmake_minimum_required(VERSION 3.20)

file(STRINGS ${KERNEL_TABLE} rows REGEX "{&k[A-Za-z0-9]+TableScan, &CpuFeatures::")
set(kernels "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE ".*{&k([A-Za-z0-9]+)TableScan,.*" "\\1" kernel "${row}")
  list(APPEND kernels "${kernel}")
endforeach()
if(NOT kernels)
  message(FATAL_ERROR "${KERNEL_TABLE}: no kernel that needs a processor feature")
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
