# vantrel-sim's manual page renders without a warning, and holds its name
# line, every option --help lists and the exit statuses.
#
# Usage: cmake -D GROFF=<groff> -D PAGE=<vantrel-sim.1> -D PROGRAM=<vantrel-sim>
#              -P check_man_page.cmake

cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -ww ${PAGE}
  OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff ended with status ${status}: ${warnings}")
endif()
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "(^|\n)  +(-[a-z],)?--[a-z-]+" options "${help}")
if(NOT options)
  message(FATAL_ERROR "${PROGRAM} --help lists no option")
endif()
string(REPLACE "\n" " " flowing "${page}")
string(REGEX REPLACE " +" " " flowing "${flowing}")
foreach(wanted IN LISTS options ITEMS "vantrel-sim - fly the vantrel vessel module" "Exit status:")
  string(REGEX REPLACE "^\n? +" "" wanted "${wanted}")
  string(FIND "${flowing}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE}: renders without '${wanted}':\n${page}")
  endif()
endforeach()
list(LENGTH options count)
message(STATUS "${PAGE}: renders, with ${count} options")
