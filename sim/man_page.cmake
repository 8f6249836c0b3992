# A program's manual page, made by help2man from its --help and the first
# line of its --version (vantrel-sim's next lines name the modules of the
# tree it runs in, which an installed page does not show), each example on a
# line of its own.
#
# Usage: cmake -D PROGRAM=<program> -D HELP2MAN=<help2man> -D OUTPUT=<page.1>
#              -D SUMMARY=<what it does, for the page's NAME>
#              [-D INCLUDE=<help2man include file of further sections>] -P man_page.cmake

cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version ended with status ${status}")
endif()
string(REGEX REPLACE "\n.*" "" version "${version}")
# help2man runs the lines of a section together: the examples of --help,
# each a command, are given it again as lines of their own.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help)
string(REGEX REPLACE ".*\nExamples:\n" "" examples "${help}")
string(REPLACE "-" "\\-" examples "${examples}")
string(REGEX REPLACE "\n$" "" examples "${examples}")
string(REGEX REPLACE "(^|\n) +" "\\1" examples "${examples}")
file(WRITE ${OUTPUT}.examples "[=EXAMPLES]\n.nf\n${examples}\n.fi\n")
set(includes --include=${OUTPUT}.examples)
if(INCLUDE)
  list(APPEND includes --include=${INCLUDE})
endif()
execute_process(COMMAND ${HELP2MAN} --no-info --version-string=${version}
    ${includes}
    "--name=${SUMMARY}" --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${HELP2MAN} ended with status ${status}")
endif()
