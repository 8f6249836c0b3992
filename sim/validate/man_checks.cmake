# The part of vantrel-validate's manual page that --help cannot hold, made
# from docs/validate.md: each check, what it does and what its failure
# means (the table of checks), then what a failure says and leaves, as a
# help2man include file.
#
# Usage: cmake -D DOC=<docs/validate.md> -D OUTPUT=<include file> -P man_checks.cmake

cmake_minimum_required(VERSION 3.25)
file(READ ${DOC} doc)
# Semicolons would split the rows as a list: kept aside until the text is set.
string(REPLACE ";" "<semicolon>" doc "${doc}")

# Markdown's inline marks dropped and roff's special characters escaped.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "`" "" text "${text}")
  string(REPLACE "**" "" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REPLACE "<semicolon>" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(page "[CHECKS]\nEach check runs in a process of its own, in this order:\n")
string(REGEX MATCHALL "\n\\| `[a-z-]+` \\|[^\n]*" rows "${doc}")
if(NOT rows)
  message(FATAL_ERROR "${DOC}: no table of checks found")
endif()
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\n\\| `([a-z-]+)` \\| ([^|]*) \\| ([^|]*) \\|$" matched "${row}")
  roff_text("${CMAKE_MATCH_2}" does)
  roff_text("${CMAKE_MATCH_3}" means)
  string(APPEND page ".TP\n.B ${CMAKE_MATCH_1}\n${does}.\n.br\nA failure means: ${means}.\n")
endforeach()

# The sections on failures, their paragraphs and code as the page sets them.
foreach(section "What a failure says" "What a failure leaves")
  string(TOUPPER "${section}" title)
  string(FIND "${doc}" "## ${section}\n" start)
  if(start LESS 0)
    message(FATAL_ERROR "${DOC}: no section '${section}'")
  endif()
  string(SUBSTRING "${doc}" ${start} -1 text)
  string(REGEX REPLACE "^## [^\n]*\n" "" text "${text}")
  string(REGEX REPLACE "\n## .*" "" text "${text}")
  string(REPLACE "```sh\n" "<code>\n" text "${text}")
  string(REPLACE "```\n" "<end of code>\n" text "${text}")
  roff_text("${text}" text)
  string(REGEX REPLACE "\n### ([^\n]*)" "\n.SS \\1" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n.PP\n" text "${text}")
  string(REPLACE "<code>\n" ".nf\n" text "${text}")
  string(REPLACE "<end of code>\n" ".fi\n" text "${text}")
  string(APPEND page "[${title}]\n${text}\n")
endforeach()
file(WRITE ${OUTPUT} "${page}")
