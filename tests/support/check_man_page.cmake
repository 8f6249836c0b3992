# A program's manual page renders without a warning, and holds its name
# line, every option --help lists, the exit statuses and each example of
# --help on a line of its own; no number is set as if it were an option.
#
# With LIST_OPTION, the program names its parts one a line with that option
# (vantrel-validate --list): the page holds a section of each.
#
# Usage: cmake -D GROFF=<groff> -D PAGE=<program.1> -D PROGRAM=<program>
#              -D NAME_LINE=<the page's name line> [-D LIST_OPTION=<option>]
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
foreach(wanted IN LISTS options ITEMS "${NAME_LINE}" "Exit status:")
  string(REGEX REPLACE "^\n? +" "" wanted "${wanted}")
  string(FIND "${flowing}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE}: renders without '${wanted}':\n${page}")
  endif()
endforeach()
string(REGEX REPLACE ".*\nExamples:\n" "" examples "${help}")
string(REGEX REPLACE "\n$" "" examples "${examples}")
string(REPLACE "\n" ";" examples "${examples}")
foreach(example IN LISTS examples)
  string(STRIP "${example}" example)
  string(REGEX REPLACE "[][()*+.?^$|\\]" "\\\\\\0" pattern "${example}")
  if(NOT page MATCHES "\n *${pattern}\n")
    message(FATAL_ERROR "${PAGE}: the example '${example}' is not a line of its own:\n${page}")
  endif()
endforeach()
file(READ ${PAGE} source)
if(source MATCHES "\\\\fB\\\\-[0-9]")
  message(FATAL_ERROR "${PAGE}: a negative number is set bold, as an option is")
endif()
if(LIST_OPTION)
  execute_process(COMMAND ${PROGRAM} ${LIST_OPTION} OUTPUT_VARIABLE listed)
  string(REGEX MATCHALL "(^|\n)[a-z0-9-]+" parts "${listed}")
  foreach(part IN LISTS parts)
    string(STRIP "${part}" part)
    if(NOT page MATCHES "\n       ${part}\n|\n       ${part} ")
      message(FATAL_ERROR "${PAGE}: no section of ${part}:\n${page}")
    endif()
  endforeach()
endif()
list(LENGTH options count)
message(STATUS "${PAGE}: renders, with ${count} options")
