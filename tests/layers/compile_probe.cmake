# Compiles a source that includes HEADER with a page's include folders and
# definitions (INCLUDES, DEFINES: lists separated by "|"); passes when
# the outcome is EXPECT ("compiles" or "fails"). A failure must be the
# header not being found, not any other error.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "#include \"${HEADER}\"\nint main() { return 0; }\n")
string(REPLACE "|" ";" include_list "${INCLUDES}")
string(REPLACE "|" ";" define_list "${DEFINES}")
set(flag_list)
foreach(dir IN LISTS include_list)
  list(APPEND flag_list "-I${dir}")
endforeach()
foreach(def IN LISTS define_list)
  list(APPEND flag_list "-D${def}")
endforeach()
execute_process(
  COMMAND ${CXX} -std=c++17 -fPIC -fsyntax-only ${flag_list} ${WORK}/probe.cpp
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a page cannot include ${HEADER}, which it should:\n${err}")
  endif()
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "a page can include ${HEADER}: the layers do not hold")
  endif()
  if(NOT err MATCHES "${HEADER}: No such file or directory")
    message(FATAL_ERROR "${HEADER} failed for another reason than not being found:\n${err}")
  endif()
endif()
message(STATUS "${HEADER}: ${EXPECT}, as it should")
