# The add-on's Doc/vantrel.txt says what was checked for the archive it is in:
# whether this build ran its 32-bit DLL under 32-bit wine, or why not.

# vantrel_i686_wine_check(<variable> <ran|skipped|untested> <detail>): the
# sentence for Doc/vantrel.txt. detail is the wine and the machine that ran
# the checks (ran), or the reason they were skipped (skipped).
function(vantrel_i686_wine_check variable status detail)
  if(status STREQUAL "ran")
    set(text "The same checks ran for the 32-bit DLL under 32-bit wine (${detail}), among them with the caller's x87 control word set to 24, 53 and 64 bits, to each rounding and with the precision exception unmasked around every call.")
  elseif(status STREQUAL "skipped")
    set(text "The 32-bit DLL was not run under wine: the machine that built this archive skipped those checks (${detail}), and what follows stood for them.")
  else()
    set(text "Neither DLL was run under wine: this archive was packed from a build without its tests.")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# vantrel_addon_text(<template> <output> <i686 status> <detail>): writes the
# add-on's text from its template, the sentence a paragraph of its own,
# wrapped to the template's 76 columns.
function(vantrel_addon_text template output status detail)
  vantrel_i686_wine_check(sentence ${status} "${detail}")
  string(REPLACE " " ";" words "${sentence}")
  set(VANTREL_I686_WINE_CHECK "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER 76)
      string(APPEND VANTREL_I686_WINE_CHECK "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND VANTREL_I686_WINE_CHECK "${line}")
  configure_file(${template} ${output} @ONLY)
endfunction()
