# paircode_warnings(target): the project's warning set on one target, as errors
# when PAIRCODE_WERROR is on (CI turns it on).
function(paircode_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${PAIRCODE_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                                             -Wsign-conversion -Wshadow
                                             $<$<BOOL:${PAIRCODE_WERROR}>:-Werror>)
  endif()
endfunction()
