# Wrong builds of the module, for the checks that must fail on them: a copy of
# one of the module's sources with one text changed.

# vantrel_changed_source(<dir> <file> <from> <to>): writes src/<file> with the
# text from replaced by to, as <dir>/<file>; stops when the source no longer
# holds from, so that a change of the source cannot leave a wrong build right.
function(vantrel_changed_source dir file from to)
  set(source ${PROJECT_SOURCE_DIR}/src/${file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "${from}" "${to}" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "${source}: holds no '${from}' to change for ${dir}")
  endif()
  file(CONFIGURE OUTPUT ${dir}/${file} CONTENT "${changed}" @ONLY)
endfunction()

# vantrel_changed_sources(<variable> <dir> <file>): the module's sources with
# src/<file>, where it is one of them, replaced by its copy in <dir>; a header
# is found first in <dir> by the include path the caller gives the target.
function(vantrel_changed_sources variable dir file)
  set(sources ${VANTREL_MODULE_SOURCES})
  list(TRANSFORM sources REPLACE "^${PROJECT_SOURCE_DIR}/src/${file}$" "${dir}/${file}")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
