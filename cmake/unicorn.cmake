# The CPU emulator the 32-bit DLLs' airfoil functions run in on any machine:
# Debian's python3-unicorn, which serves Debian's own Python.

# vantrel_find_unicorn(<variable> <group>): the Python that has unicorn; stops
# with the package to install (tools/setup <group>) when there is none.
function(vantrel_find_unicorn variable group)
  find_program(VANTREL_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  execute_process(COMMAND ${VANTREL_DEBIAN_PYTHON} -c "import unicorn"
    RESULT_VARIABLE unicorn_missing OUTPUT_QUIET ERROR_QUIET)
  set(python VANTREL_UNICORN-NOTFOUND)
  if(NOT unicorn_missing)
    set(python ${VANTREL_DEBIAN_PYTHON})
  endif()
  vantrel_require(python "Python's unicorn CPU emulator" python3-unicorn ${group})
  set(${variable} ${python} PARENT_SCOPE)
endfunction()
