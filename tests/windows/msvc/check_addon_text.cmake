# The add-on's Doc/vantrel.txt says what passed for its archive, from the
# build's test results: each case of results gives each claim its sentence,
# and only it, in lines no wider than the template's.
#
# Usage: cmake -D TEMPLATE=<msvc/README.txt> -D WORK_DIR=<scratch> -P check_addon_text.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../msvc/addon_text.cmake)

set(reason "/usr/lib/wine/wine: cannot execute binary file: Exec format error")
set(tests msvc_callback_slots.x86_64-pc-windows-msvc msvc_callback_slots.i686-pc-windows-msvc
  msvc_host.wine_version msvc_host.load/threads msvc_host_i686.wine_version
  msvc_host_i686.load/threads msvc_no_x87.i686 msvc_x87_guard.i686 msvc_x87_emulated.i686
  msvc_replay.i686)
set(skipping_tests ${tests})
list(FILTER skipping_tests EXCLUDE REGEX "^msvc_host_i686[.]")
list(APPEND skipping_tests msvc_host_i686.wine_available)

# vantrel_junit_case(<variable> <test> <status> [<output>]): appends the
# test's result to the JUnit text, as ctest writes it.
function(vantrel_junit_case variable name status)
  set(skipped "")
  if(status STREQUAL "notrun")
    set(skipped "<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\n\t\t")
  endif()
  string(APPEND ${variable} "\t<testcase name=\"${name}\" classname=\"${name}\" time=\"0.1\" "
    "status=\"${status}\">\n\t\t${skipped}<system-out>${ARGN}\n</system-out>\n\t</testcase>\n")
  set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()

set(passed_results "")
set(skipped_results "")
set(failed_results "")
foreach(name IN LISTS tests)
  set(out "")
  if(name MATCHES "wine_version$")
    set(out "wine-8.0 (Debian 8.0~repack-4)")
  endif()
  vantrel_junit_case(passed_results ${name} run "${out}")
  if(NOT name MATCHES "^msvc_host_i686[.]")
    vantrel_junit_case(skipped_results ${name} run "${out}")
  endif()
  set(status run)
  if(name STREQUAL "msvc_x87_emulated.i686")
    set(status fail)
  endif()
  vantrel_junit_case(failed_results ${name} ${status} "${out}")
endforeach()
vantrel_junit_case(skipped_results msvc_host_i686.wine_available notrun "skipped: this machine \
cannot run the test programs (/usr/lib/wine/wine: line 1: ${reason}); they are built, not run")

set(none "Nothing is claimed here of")
set(slots "Its callback table was compared slot by slot")
set(x86_64 "Under wine, a test host exporting the simulator's functions")
set(i686 "The same checks ran for the 32-bit DLL under 32-bit wine (wine-8.0 (Debian 8.0~repack-4) on the x86_64 Linux machine")
set(i686_skipped "The run of the 32-bit DLL under 32-bit wine was skipped: the machine that built this archive cannot run it (${reason})")
set(reading "The 32-bit DLL's code was read:")
set(emulated "Its airfoil functions were run in a CPU emulator")
set(none_emulated "${none} the run of the 32-bit DLL's airfoil functions in a CPU emulator")
set(replay "A flight of the module built for 64-bit Linux")
# case|tests|results|what it says|what it must not say (names of the texts above)
set(cases
  "passed|tests|passed_results|slots,x86_64,i686,reading,emulated,replay|none,i686_skipped"
  "skipped|skipping_tests|skipped_results|slots,x86_64,i686_skipped,reading,emulated,replay|none,i686"
  "failed|tests|failed_results|slots,x86_64,i686,reading,none_emulated,replay|emulated"
  "no_results|tests|no_results|none|slots,x86_64,i686,reading,emulated,replay"
  "not_built|no_tests|no_results|none|slots,x86_64,i686,reading,emulated,replay")
set(no_tests "")
set(no_results "")

set(widest 0)
file(STRINGS ${TEMPLATE} template_lines)
foreach(line IN LISTS template_lines)
  string(LENGTH "${line}" length)
  if(length GREATER widest)
    set(widest ${length})
  endif()
endforeach()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 case_tests)
  list(GET case 2 case_results)
  list(GET case 3 says)
  list(GET case 4 says_not)
  set(text_file ${WORK_DIR}/${name}.txt)
  vantrel_addon_text(${TEMPLATE} ${text_file} "${${case_tests}}" "${${case_results}}"
    "x86_64 Linux")
  file(READ ${text_file} text)
  string(REPLACE "\n" " " flowing "${text}")
  string(REPLACE "," ";" says "${says}")
  foreach(wanted IN LISTS says)
    string(FIND "${flowing}" "${${wanted}}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${text_file}: does not say '${${wanted}}':\n${text}")
    endif()
  endforeach()
  string(REPLACE "," ";" says_not "${says_not}")
  foreach(unwanted IN LISTS says_not)
    string(FIND "${flowing}" "${${unwanted}}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "${text_file}: says '${${unwanted}}' with ${name} results:\n${text}")
    endif()
  endforeach()
  if(text MATCHES "@")
    message(FATAL_ERROR "${text_file}: a placeholder is left:\n${text}")
  endif()
  file(STRINGS ${text_file} lines)
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER widest)
      message(FATAL_ERROR "${text_file}: a line of ${length} columns: ${line}")
    endif()
  endforeach()
endforeach()
message(STATUS "the add-on's text says what passed, for each case of results")
