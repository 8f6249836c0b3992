# vantrel_msvc_slot_tests(<clang++> <prefix>): the tests
# <prefix>msvc_callback_slots.<target>, which compare the ring's callback
# slots, as clang lays them out in Microsoft's C++ ABI for each of the
# simulator's targets, with the callback table (check_msvc_slots.cmake).
function(vantrel_msvc_slot_tests clangxx prefix)
  foreach(target x86_64-pc-windows-msvc i686-pc-windows-msvc)
    add_test(NAME ${prefix}msvc_callback_slots.${target}
      COMMAND ${CMAKE_COMMAND} -D CLANGXX=${clangxx} -D TARGET=${target}
              -D SOURCE_DIR=${PROJECT_SOURCE_DIR}/src
              -D SYSTEM_HEADERS=${PROJECT_SOURCE_DIR}/msvc/include
              -D EXPECTED=${PROJECT_SOURCE_DIR}/tests/expected/ring_expectations.h
              -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_msvc_slots.cmake)
    set_tests_properties(${prefix}msvc_callback_slots.${target} PROPERTIES LABELS process)
  endforeach()
endfunction()
