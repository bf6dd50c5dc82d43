# printed(OUT [ARG...]): the lines that PRINTER (run under EMULATOR, if set)
# prints given ARGs, as a list in OUT. Fails the script if PRINTER fails or
# writes anything on standard error.
function(printed out)
  execute_process(COMMAND ${EMULATOR} "${PRINTER}" ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR errors)
    string(JOIN " " run "${PRINTER}" ${ARGN})
    message(FATAL_ERROR "${run}: status ${status}\n${errors}")
  endif()
  string(REPLACE ";" "," text "${text}")  # a semicolon would split a line here
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
