# Runs PROGRAM on INPUT and checks that it succeeds and that its standard output shows every
# text of EXPECT (separated by |).
execute_process(COMMAND ${PROGRAM} ${INPUT} RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${INPUT} ended with ${result}\n${errors}\n${output}")
endif()
string(REPLACE "|" ";" texts "${EXPECT}")
foreach(text ${texts})
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output of ${PROGRAM} ${INPUT} does not show \"${text}\":\n${output}")
  endif()
endforeach()
