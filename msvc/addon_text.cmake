# The add-on's Doc/vantrel.txt says what was checked for the archive it is in,
# from the results of the tests of the build that packs it: a check it
# claims passed there, one that was skipped is named with the reason, and of
# one without a passing result it claims nothing.

# Each claim: its placeholder in the template, the tests whose results it
# stands on (a regular expression of their names), and what it says when
# they all passed.
set(VANTREL_ADDON_CLAIMS SLOTS X86_64_WINE I686_WINE I686_READING I686_EMULATED I686_REPLAY)
set(VANTREL_ADDON_TESTS_SLOTS "^msvc_callback_slots[.]")
set(VANTREL_ADDON_PASSED_SLOTS "Its callback table was compared slot by slot with the simulator's callback order, for 64 and 32 bits.")
set(VANTREL_ADDON_SUBJECT_SLOTS "the comparison of the callback table with the simulator's")
set(VANTREL_ADDON_TESTS_X86_64_WINE "^msvc_host[.]")
set(VANTREL_ADDON_PASSED_X86_64_WINE "Under wine, a test host exporting the simulator's functions under the same names loaded the 64-bit DLL and checked loading and unloading, the four entry points, every callback slot, class setup, keys and mass, the HUD positions, the saved scenario line and the airfoil functions.")
set(VANTREL_ADDON_SUBJECT_X86_64_WINE "the run of the 64-bit DLL under wine")
set(VANTREL_ADDON_TESTS_I686_WINE "^msvc_host_i686[.]")
set(VANTREL_ADDON_PASSED_I686_WINE "The same checks ran for the 32-bit DLL under 32-bit wine (@version@ on the @machine@ machine that built this archive), among them with the caller's x87 control word set to 24, 53 and 64 bits, to each rounding and with the precision exception unmasked around every call.")
set(VANTREL_ADDON_SUBJECT_I686_WINE "the run of the 32-bit DLL under 32-bit wine")
set(VANTREL_ADDON_TESTS_I686_READING "^msvc_(no_x87|x87_guard)[.]i686$")
set(VANTREL_ADDON_PASSED_I686_READING "The 32-bit DLL's code was read: it holds no x87 arithmetic, each call it makes of the C run-time's floating-point functions is made under its own control word, 0x027f loaded from where it stored it, and gives the caller's x87 environment back whole from where it saved it, and no call it makes through a pointer can reach those functions.")
set(VANTREL_ADDON_SUBJECT_I686_READING "the reading of the 32-bit DLL's code")
set(VANTREL_ADDON_TESTS_I686_EMULATED "^msvc_x87_emulated[.]i686$")
set(VANTREL_ADDON_PASSED_I686_EMULATED "Its airfoil functions were run in a CPU emulator as the simulator calls them, with the caller's control word at 24, 53 and 64 bits, each rounding and the precision exception unmasked, and flags of the caller's own set: the sine was entered under the module's word once a call of the vertical airfoil's function, every coefficient was the 64-bit build's to the bit, and every call gave back the caller's control, status and tag words as they were.")
set(VANTREL_ADDON_SUBJECT_I686_EMULATED "the run of the 32-bit DLL's airfoil functions in a CPU emulator")
set(VANTREL_ADDON_TESTS_I686_REPLAY "^msvc_replay[.]i686$")
set(VANTREL_ADDON_PASSED_I686_REPLAY "A flight of the module built for 64-bit Linux, in the project's stand-in for the simulator, was recorded call for call and replayed into the 32-bit DLL in the CPU emulator, with the simulator's 32-bit calling conventions: the exports and the load and unload notifications, class setup, scenario lines of each kind, the keys with and without Shift, Ctrl and Alt, releases and the mass, HUD frames in three modes at several sizes, the save, the airfoils and the vessel's end. Every call the DLL made into the simulator, with its arguments, and every result it gave were the recorded ones, numbers to the bit and texts to the byte.")
set(VANTREL_ADDON_SUBJECT_I686_REPLAY "the replay of a recorded flight into the 32-bit DLL in a CPU emulator")

# vantrel_xml_text(<variable> <text>): the text of an XML element's content.
function(vantrel_xml_text variable text)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# vantrel_claim_text(<variable> <claim> <tests> <results> <machine>): what the
# text says of the claim, from the names of the build's tests and their JUnit
# results (empty: none). It claims what every test of the claim passed; a
# wine loader the machine cannot run is named with the system's reason.
function(vantrel_claim_text variable claim tests results machine)
  set(subject "${VANTREL_ADDON_SUBJECT_${claim}}")
  set(text "Nothing is claimed here of ${subject}: the build that packed this archive has no passing result for it.")
  set(passed "")
  foreach(name IN LISTS tests)
    if(NOT name MATCHES "${VANTREL_ADDON_TESTS_${claim}}")
      continue()
    endif()
    string(REGEX REPLACE "([][.*+?^$()|\\])" "\\\\\\1" pattern "${name}")
    string(REGEX MATCH "<testcase name=\"${pattern}\"[^>]*status=\"([a-z]+)\"[^>]*>[^<]*(<skipped[^>]*>)?[^<]*(<system-out>[^<]*)?"
      found "${results}")
    set(status "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^<system-out>" "" out "${CMAKE_MATCH_3}")
    vantrel_xml_text(out "${out}")
    if(status STREQUAL "notrun" AND name MATCHES "[.]wine_available$" AND
       out MATCHES "^skipped: [^(]*[(]([^\n]*)[)]; they are built")
      string(REGEX REPLACE "^.*: line [0-9]+: " "" reason "${CMAKE_MATCH_1}")  # bash's own words
      set(text "${subject} was skipped: the machine that built this archive cannot run it (${reason}), and what follows stood for it.")
      string(SUBSTRING "${text}" 0 1 first)
      string(TOUPPER "${first}" first)
      string(SUBSTRING "${text}" 1 -1 rest)
      set(${variable} "${first}${rest}" PARENT_SCOPE)
      return()
    endif()
    if(NOT status STREQUAL "run")
      set(${variable} "${text}" PARENT_SCOPE)
      return()
    endif()
    if(name MATCHES "[.]wine_version$" AND out MATCHES "^(wine-[^\n]*)")
      set(version "${CMAKE_MATCH_1}")
    endif()
    set(passed TRUE)
  endforeach()
  if(passed)
    string(CONFIGURE "${VANTREL_ADDON_PASSED_${claim}}" text @ONLY)
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# vantrel_wrap(<variable> <text>): the text wrapped to 76 columns.
function(vantrel_wrap variable text)
  string(REPLACE " " ";" words "${text}")
  set(wrapped "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER 76)
      string(APPEND wrapped "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${variable} "${wrapped}${line}" PARENT_SCOPE)
endfunction()

# vantrel_addon_text(<template> <output> <tests> <results> <machine>): writes
# the add-on's text from its template, each claim wrapped to the template's
# 76 columns, from the names of the build's tests and the JUnit text of
# their results; machine names the build machine, as "x86_64 Linux".
function(vantrel_addon_text template output tests results machine)
  foreach(claim IN LISTS VANTREL_ADDON_CLAIMS)
    vantrel_claim_text(text ${claim} "${tests}" "${results}" "${machine}")
    vantrel_wrap(VANTREL_${claim}_CHECK "${text}")
  endforeach()
  configure_file(${template} ${output} @ONLY)
endfunction()

# vantrel_build_addon_text(<template> <output> <build dir> <dll> <machine>):
# the add-on's text of a build tree: its tests as ctest lists them, and their
# last results (test-results.xml), unless the DLL is newer than those.
function(vantrel_build_addon_text template output build_dir dll machine)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1
    WORKING_DIRECTORY ${build_dir} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  set(tests "")
  if(status EQUAL 0)
    string(JSON count LENGTH "${listing}" tests)
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(index RANGE ${last})
        string(JSON name GET "${listing}" tests ${index} name)
        list(APPEND tests "${name}")
      endforeach()
    endif()
  endif()
  set(results_file ${build_dir}/test-results.xml)
  set(results "")
  if(EXISTS "${results_file}" AND NOT "${dll}" IS_NEWER_THAN "${results_file}")
    file(READ "${results_file}" results)
  endif()
  vantrel_addon_text("${template}" "${output}" "${tests}" "${results}" "${machine}")
endfunction()
