# Runs GENERATOR and fails unless its output equals the file TABLE.
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE generated RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
file(READ ${TABLE} stored)
if(NOT generated STREQUAL stored)
  message(FATAL_ERROR "${TABLE} is not what ${GENERATOR} prints")
endif()
