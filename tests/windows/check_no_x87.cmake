# Checks that 32-bit code computes in SSE2: the disassembly holds no x87
# arithmetic, compare or conversion, which would round to the precision the
# calling thread has set. Of the x87 instructions only loads and stores of
# floats and doubles are left, and fxch: the 32-bit calling conventions return
# a double in st(0); and the saves and loads of the control word and the
# environment, which set the word the C run-time's sine computes under and
# give the caller its x87 state back.
#   cmake -D OBJDUMP=<objdump> -D FILES=<file>[|<file>...] -P check_no_x87.cmake
set(allowed "^f(ld|st|stp)[ls]?$|^fxch$|^fnstcw$|^fldcw$|^fnstenv$|^fldenv$")

string(REPLACE "|" ";" files "${FILES}")
set(found "")
set(count 0)
foreach(file IN LISTS files)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${file}
    OUTPUT_VARIABLE listing ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file}: ${OBJDUMP} -d failed: ${error}")
  endif()
  string(REGEX MATCHALL "\n *[0-9a-f]+:[ \t]+f[a-z0-9]*[^\n]*" lines "${listing}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH ":[ \t]+(f[a-z0-9]*)" ignored "${line}")
    if(NOT CMAKE_MATCH_1 MATCHES "${allowed}")
      math(EXPR count "${count} + 1")
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(count GREATER 0)
  message(FATAL_ERROR "${count} x87 instructions that compute:${found}")
endif()
message(STATUS "no x87 arithmetic in ${FILES}")
