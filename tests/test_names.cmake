# Fails on every test that ctest lists under a parameterised case without a
# name: a bare number, or a dump of the parameter's bytes (heap addresses
# among them) that changes from build to build.
execute_process(COMMAND ${CTEST} -N WORKING_DIRECTORY ${BUILD_DIR} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${status}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*(/[0-9]+|byte object[^\n]*|GetParam[^\n]*)\n" unnamed "${listing}")
if(unnamed)
  string(REPLACE ";" "" unnamed "${unnamed}")
  message(FATAL_ERROR "Parameterised cases without a name (give the suite a name generator):\n${unnamed}")
endif()
