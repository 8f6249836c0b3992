# How the tests are made: GoogleTest for the target platform, wine where the
# programs are Windows ones, and the functions each room's folder uses.
#
# Names and labels: a test's name starts with its room, the folder of tests/
# that holds it ("sim/cli/VantrelSim.DemoPrintsTheReviewedTable",
# "windows/VantrelDll.Tables"), and it carries that room as a label beside
# its kind: quick (in one process, in memory, a second or less), process
# (starts other programs: vantrel-sim, objdump, clang, cpack, Python) or wine
# (under wine; its fixtures come along). So ctest -R '^sim/' or -L '^module$'
# runs a room, and -L quick a kind.
if(CMAKE_CROSSCOMPILING)
  # GoogleTest built from the sources Debian ships, for the target platform,
  # with its own warning flags rather than ours.
  set(INSTALL_GTEST OFF)
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  add_compile_options(-Wall -Wextra -Werror)
  # The test programs run under wine, in one prefix of the build tree that is
  # started and settled before the first test and stopped after the last.
  include(${PROJECT_SOURCE_DIR}/cmake/wine.cmake)
  vantrel_find_wine(wine ${VANTREL_MINGW_ARCH})
  vantrel_wine_runs(WineRun.Available ${wine})
  if(WineRun.Available)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_WINE_RUN} ${wine} ${CMAKE_BINARY_DIR}/wine)
    vantrel_wine_fixture(wine ${wine} ${CMAKE_BINARY_DIR}/wine)
  endif()
else()
  find_package(GTest QUIET)
  vantrel_require(GTest_FOUND GoogleTest "libgtest-dev libgmock-dev" test)
endif()
include(GoogleTest)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VANTREL_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH VANTREL_TESTS_DIR)
set(VANTREL_TESTS_DIR ${VANTREL_TESTS_DIR} CACHE INTERNAL "")
# The module's fixture, built into each program that hosts the module, since
# each is bound to its own build of it on Windows.
set(VANTREL_MODULE_FIXTURE ${VANTREL_TESTS_DIR}/support/module_fixture.cpp)

# vantrel_test_room(<var>): the room of the folder being read, as its path
# under tests/ ("module", "sim/cli"); every test of the folder carries it as
# a label.
function(vantrel_test_room var)
  file(RELATIVE_PATH room ${VANTREL_TESTS_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(DIRECTORY PROPERTY LABELS ${room})
  set(${var} ${room} PARENT_SCOPE)
endfunction()

# vantrel_test(<name> <kind> COMMAND ...): a test named <room>/<name>,
# labelled with its kind.
function(vantrel_test name kind)
  vantrel_test_room(room)
  add_test(NAME ${room}/${name} ${ARGN})
  set_tests_properties(${room}/${name} PROPERTIES LABELS ${kind})
endfunction()

# vantrel_discover_tests(<program> <kind>): the program's GoogleTest tests, each
# a test named <room>/<suite>.<test>. Listing them runs the program: not where
# the machine cannot run it (32-bit programs, where the kernel runs none).
# Under wine they are listed when ctest starts, not after each link: a build
# starts no wine, and every wine program of a run is one of ctest's. The
# first listing in a new tree makes the prefix: some seconds, more on a
# loaded machine.
function(vantrel_discover_tests program kind)
  vantrel_test_room(room)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${program} TEST_PREFIX ${room}/ DISCOVERY_TIMEOUT 30
      PROPERTIES LABELS ${kind})
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    gtest_discover_tests(${program} TEST_PREFIX ${room}/ DISCOVERY_TIMEOUT 180
      DISCOVERY_MODE PRE_TEST PROPERTIES FIXTURES_REQUIRED wine LABELS wine)
  endif()
endfunction()

# vantrel_host_module(<host> <target> <version script> [sources...]): a variant
# of the module that the test executable <host> loads. On ELF systems it binds
# to whichever executable opens it; a Windows DLL imports the simulator's
# functions from one executable by file name, so each hosting executable gets
# its own build of it, linked against its import library, in its own folder.
function(vantrel_host_module host target version_script)
  vantrel_add_module(${target} ${version_script} ${ARGN})
  if(WIN32)
    vantrel_bind_module_to_host(${target} ${host})
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME ${target}
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${host}.modules)
  else()
    # Beside the tests, not in the build tree's add-on root: they are no add-on.
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    add_dependencies(${host} ${target})
  endif()
endfunction()

# vantrel_add_host_test(<name> <sources>...): a test executable that hosts the
# real module (vantrel.so, vantrel.dll): it links the host stand-in and exports
# its symbols, as the simulator's executable does.
function(vantrel_add_host_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vantrel_host vantrel_test_heap vantrel_test_counters
    vantrel_test_loaded_code GTest::gtest_main)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  if(WIN32)
    vantrel_host_module(${name} ${name}_vantrel ${PROJECT_SOURCE_DIR}/src/module/vantrel.map)
    set_target_properties(${name}_vantrel PROPERTIES OUTPUT_NAME vantrel)
    set(module ${name}_vantrel)
  else()
    add_dependencies(${name} vantrel)
    set(module vantrel)
  endif()
  target_compile_definitions(${name} PRIVATE VANTREL_MODULE_PATH="$<TARGET_FILE:${module}>")
  vantrel_discover_tests(${name} quick)
endfunction()

# vantrel_module_program(<name>): the program <name>.cpp of the folder, hosting
# vantrel.so as the simulator does (not a test itself).
function(vantrel_module_program name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE vantrel_host)
  target_include_directories(${name} PRIVATE ${VANTREL_TESTS_DIR})
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${name} vantrel)
  target_compile_definitions(${name} PRIVATE VANTREL_MODULE_PATH="$<TARGET_FILE:vantrel>")
endfunction()
