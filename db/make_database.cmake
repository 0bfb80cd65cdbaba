# Runs make_database only when the target does not exist yet.
if(NOT EXISTS "${TARGET}")
  execute_process(COMMAND "${MAKE_DATABASE}" "${SCHEMA}" "${TARGET}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not create ${TARGET}")
  endif()
endif()
