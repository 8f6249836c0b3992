# The Linux add-on tarball as users get it: it holds exactly the add-on's
# files under one top folder, its mesh is the one the build wrote and, with
# STRIPPED, its program and module carry no symbol table.
#
# Usage: cmake [-D CPACK=<cpack> -D WORK_DIR=<scratch>] -D BUILD_DIR=<build>
#              [-D TARBALL=<file>] [-D STRIPPED=ON -D READELF=<readelf>]
#              -P check_tarball.cmake
# With CPACK the tarball is packed anew into WORK_DIR from the build tree.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/unpacked_addon.cmake)

set(expected_files Config/Vessels/vantrel.cfg LICENSE Meshes/Quendrall/vantrel.msh
  Modules/vantrel.so README.txt bin/vantrel-sim bin/vantrel-validate examples/demo.scn
  examples/demo.timeline share/man/man1/vantrel-sim.1 share/man/man1/vantrel-validate.1)

get_filename_component(BUILD_DIR ${BUILD_DIR} ABSOLUTE)
if(CPACK)
  vantrel_pack(${CPACK} ${BUILD_DIR} ${WORK_DIR})
  file(GLOB TARBALL ${WORK_DIR}/*.tar.gz)
else()
  get_filename_component(TARBALL ${TARBALL} ABSOLUTE)
  get_filename_component(WORK_DIR ${TARBALL} DIRECTORY)
  set(WORK_DIR ${WORK_DIR}/tarball-check)
  file(REMOVE_RECURSE ${WORK_DIR})
endif()
list(LENGTH TARBALL count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one tarball, found '${TARBALL}'")
endif()

set(unpacked ${WORK_DIR}/unpacked)
vantrel_unpack(${TARBALL} ${unpacked})
file(GLOB top LIST_DIRECTORIES true ${unpacked}/*)
list(LENGTH top count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${TARBALL}: expected one top folder, found '${top}'")
endif()
file(GLOB_RECURSE entries RELATIVE ${top} ${top}/*)
list(SORT entries)
if(NOT entries STREQUAL expected_files)
  message(FATAL_ERROR "${TARBALL}: holds '${entries}', not '${expected_files}'")
endif()

vantrel_check_packed_mesh(${TARBALL} ${top} ${BUILD_DIR})

if(STRIPPED)
  foreach(binary bin/vantrel-sim bin/vantrel-validate Modules/vantrel.so)
    execute_process(COMMAND ${READELF} -S ${top}/${binary} OUTPUT_VARIABLE sections
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR sections MATCHES "\\.symtab|\\.debug_")
      message(FATAL_ERROR "${TARBALL}: ${binary} is not stripped")
    endif()
  endforeach()
endif()
message(STATUS "${TARBALL}: ${entries}")
