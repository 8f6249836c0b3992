# A program's output is the text a file in the tree keeps: the first line
# that differs is named, with the command that writes the file anew.
#
# Usage: cmake -D PROGRAM=<program> -D EXPECTED=<file> -P check_output.cmake

cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
file(READ ${EXPECTED} expected)
if(output STREQUAL expected)
  message(STATUS "${EXPECTED}: what ${PROGRAM} prints today")
  return()
endif()
string(REPLACE ";" "\\;" output_lines "${output}")
string(REPLACE ";" "\\;" expected_lines "${expected}")
string(REPLACE "\n" ";" output_lines "${output_lines}")
string(REPLACE "\n" ";" expected_lines "${expected_lines}")
set(number 0)
foreach(line IN LISTS expected_lines)
  list(LENGTH output_lines count)
  set(got "(nothing)")
  if(number LESS count)
    list(GET output_lines ${number} got)
  endif()
  math(EXPR number "${number} + 1")
  if(NOT got STREQUAL line)
    break()
  endif()
endforeach()
message(FATAL_ERROR "${EXPECTED}:${number}: the program prints '${got}', the file keeps '${line}'; "
  "${PROGRAM} > ${EXPECTED} writes it anew")
