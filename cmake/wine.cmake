# Tests under wine: the loader of each architecture, and the prefix that the
# tests of a build tree share (cmake/wine-run runs every program in it).
set(VANTREL_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run)

# The loader of each architecture and the Debian package that brings it.
set(VANTREL_WINE_LOADER_x86_64 wine64)
set(VANTREL_WINE_PACKAGE_x86_64 wine64)
set(VANTREL_WINE_LOADER_i686 wine)
set(VANTREL_WINE_PACKAGE_i686 wine32:i386)

# vantrel_find_wine(<variable> <arch>): the wine loader of the architecture's
# programs; stops with the package to install when it is missing.
function(vantrel_find_wine variable arch)
  set(loader ${VANTREL_WINE_LOADER_${arch}})
  find_program(VANTREL_WINE_${arch} NAMES ${loader} HINTS /usr/lib/wine)
  vantrel_require(VANTREL_WINE_${arch} "${loader} (wine for ${arch} programs)"
    ${VANTREL_WINE_PACKAGE_${arch}} windows)
  set(${variable} ${VANTREL_WINE_${arch}} PARENT_SCOPE)
endfunction()

# vantrel_wine_runs(<variable> <wine>): whether this machine runs the loader;
# a machine whose kernel runs no 32-bit programs cannot run the i686 one.
# When it cannot, <variable> is false and the test <variable> is added, which
# is skipped with the system's reason (the tests are built, their tables
# checked).
function(vantrel_wine_runs variable wine)
  # Through bash, which names the system's reason; a plain exec would hand a
  # binary it cannot run to the shell as a script.
  execute_process(COMMAND bash -c "exec \"$0\" --version" ${wine}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(status EQUAL 0)
    set(${variable} TRUE PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "\n.*" "" error "${error}")  # bash adds a second line
  if(error STREQUAL "")
    set(error "${wine} --version ended with status ${status}")
  endif()
  set(reason "this machine cannot run the test programs (${error}); they are built, not run")
  message(STATUS "Skipping the tests under wine: ${reason}")
  add_test(NAME ${variable} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${variable} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: " LABELS wine)
  set(${variable} FALSE PARENT_SCOPE)
endfunction()

# vantrel_wine_fixture(<fixture> <wine> <prefix>): the tests <fixture>.start
# and <fixture>.stop, which ctest runs before the first and after the last test
# that requires the fixture: the prefix started afresh and settled, then its
# server stopped.
function(vantrel_wine_fixture fixture wine prefix)
  add_test(NAME ${fixture}.start COMMAND ${VANTREL_WINE_RUN} --start ${wine} ${prefix})
  add_test(NAME ${fixture}.stop COMMAND ${VANTREL_WINE_RUN} --stop ${wine} ${prefix})
  set_tests_properties(${fixture}.start PROPERTIES FIXTURES_SETUP ${fixture} LABELS wine)
  set_tests_properties(${fixture}.stop PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS wine)
endfunction()
