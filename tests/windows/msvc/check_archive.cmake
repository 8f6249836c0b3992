# The add-on archives as users get them: cpack packs one archive for each
# generation of the simulator, each holds exactly the add-on's files in the
# simulator's folder layout, its mesh is the one the build wrote and its text
# the one the build's test results give (msvc/addon_text.cmake), and the DLL
# in it is of its architecture, with the expected export and import tables.
#
# Usage: cmake -D CPACK=<cpack> -D BUILD_DIR=<build> -D WORK_DIR=<scratch>
#              -D READOBJ=<llvm-readobj> -D ARCHIVES=<name>=<arch>[|...]
#              -D IMPORTS_DIR=<dir of msvc_imports_<arch>.txt>
#              -D TEMPLATE=<msvc/README.txt> -D MACHINE=<build machine> -P check_archive.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../support/unpacked_addon.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../../msvc/addon_text.cmake)

set(expected_files Config/Vessels/vantrel.cfg Doc/vantrel.txt LICENSE
  Meshes/Quendrall/vantrel.msh Modules/vantrel.dll)
# Each architecture's DLL in the build tree, and the machine in its COFF
# header, as llvm-readobj names it.
set(built_x86_64 ${BUILD_DIR}/Modules/vantrel.dll)
set(built_i686 ${BUILD_DIR}/i686/Modules/vantrel.dll)
set(machine_x86_64 IMAGE_FILE_MACHINE_AMD64)
set(machine_i686 IMAGE_FILE_MACHINE_I386)

vantrel_pack(${CPACK} ${BUILD_DIR} ${WORK_DIR})

string(REPLACE "|" ";" archives "${ARCHIVES}")
set(expected_archives "")
foreach(archive IN LISTS archives)
  string(REGEX REPLACE "=.*" "" name "${archive}")
  list(APPEND expected_archives ${WORK_DIR}/${name})
endforeach()
file(GLOB made ${WORK_DIR}/*.zip)
list(SORT made)
list(SORT expected_archives)
if(NOT made STREQUAL expected_archives)
  message(FATAL_ERROR "cpack made '${made}', not '${expected_archives}':\n${output}")
endif()

foreach(archive IN LISTS archives)
  string(REPLACE "=" ";" archive "${archive}")
  list(GET archive 0 name)
  list(GET archive 1 arch)
  set(zip ${WORK_DIR}/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing)
  string(REPLACE "\n" ";" entries "${listing}")
  list(FILTER entries EXCLUDE REGEX "(^$|/$)")  # directories and the last line end
  list(SORT entries)
  message(STATUS "${zip}: ${entries}")
  if(NOT entries STREQUAL expected_files)
    message(FATAL_ERROR "${zip}: holds '${entries}', not '${expected_files}'")
  endif()

  set(unpacked ${WORK_DIR}/${arch})
  vantrel_unpack(${zip} ${unpacked})
  vantrel_check_packed_mesh(${zip} ${unpacked} ${BUILD_DIR})
  # The text says what passed for this build: the one its results give.
  file(READ ${unpacked}/Doc/vantrel.txt packed_text)
  vantrel_build_addon_text(${TEMPLATE} ${WORK_DIR}/${arch}.txt ${BUILD_DIR} ${built_${arch}}
    "${MACHINE}")
  file(READ ${WORK_DIR}/${arch}.txt results_text)
  if(NOT packed_text STREQUAL results_text)
    message(FATAL_ERROR "${zip}: Doc/vantrel.txt is not the text this build's results give")
  endif()
  set(DLL ${unpacked}/Modules/vantrel.dll)
  execute_process(COMMAND ${READOBJ} --file-headers ${DLL} OUTPUT_VARIABLE headers)
  if(NOT headers MATCHES "Machine: ${machine_${arch}}")
    message(FATAL_ERROR "${zip}: Modules/vantrel.dll is not a ${machine_${arch}} image")
  endif()
  set(IMPORTS ${IMPORTS_DIR}/msvc_imports_${arch}.txt)
  include(${CMAKE_CURRENT_LIST_DIR}/check_dll.cmake)
endforeach()
