# Checks shared by the archive checks, on an add-on archive as users get it.

# vantrel_pack(<cpack> <build tree> <folder>): the build tree's archives packed
# anew into the folder; the output names cpack's failure.
function(vantrel_pack cpack build folder)
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${cpack} --config ${build}/CPackConfig.cmake -B ${folder}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed (status ${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# vantrel_unpack(<archive> <folder>): the archive unpacked into the folder.
function(vantrel_unpack archive folder)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive}
    WORKING_DIRECTORY ${folder} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${archive}: cannot be unpacked (${status})")
  endif()
endfunction()

# vantrel_check_packed_mesh(<archive> <unpacked add-on root> <build tree>): the
# archive's mesh is, byte for byte, the one the build wrote.
function(vantrel_check_packed_mesh archive root build)
  file(SHA256 ${root}/Meshes/Quendrall/vantrel.msh packed_mesh)
  file(SHA256 ${build}/Meshes/Quendrall/vantrel.msh built_mesh)
  if(NOT packed_mesh STREQUAL built_mesh)
    message(FATAL_ERROR "${archive}: Meshes/Quendrall/vantrel.msh is not the mesh the build wrote")
  endif()
endfunction()
