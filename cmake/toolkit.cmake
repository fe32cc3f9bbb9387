# SPDX-License-Identifier: MIT
# What a build is, for the scripts and the tests that start its programs: build/PRESET/toolkit.json
# holds the toolkit's name and version, each program with its arguments' names, what it does
# (its manual page's NAME line) and its path in the build folder (suffix included), and how a program of this build is started: the command
# words that run it on this machine (the toolchain's emulator; none for a native build), the
# programs' file suffix and the system they are for. (A run that the launcher itself crashes is
# the harness's to tell, by tests/host_crashes.) The file "launch" beside it says the same start,
# tab-separated, with a line "program NAME PATH" a program, for the C++ harness.

function(veltrand_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(veltrand_json_strings out)
  set(quoted)
  foreach(word IN LISTS ARGN)
    veltrand_json_string(word "${word}")
    list(APPEND quoted "${word}")
  endforeach()
  string(JOIN ", " quoted ${quoted})
  set(${out} "[${quoted}]" PARENT_SCOPE)
endfunction()

set(launcher ${CMAKE_CROSSCOMPILING_EMULATOR})

set(programs)
set(launch_programs)
foreach(entry IN LISTS VELTRAND_TOOLKIT)
  veltrand_toolkit_entry("${entry}" name words)
  set(path "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${name}>,${PROJECT_BINARY_DIR}>")
  veltrand_json_string(json_name "${name}")
  veltrand_json_strings(json_arguments ${words})
  veltrand_program_summary(${name} summary)
  veltrand_json_string(json_summary "${summary}")
  list(APPEND programs "\n  {\"name\": ${json_name}, \"arguments\": ${json_arguments}, \"summary\": ${json_summary}, \"path\": \"${path}\"}")
  string(APPEND launch_programs "program\t${name}\t${path}\n")
endforeach()
string(JOIN "," programs ${programs})
veltrand_json_string(json_project "${PROJECT_NAME}")
veltrand_json_strings(json_launcher ${launcher})
veltrand_json_string(json_suffix "${CMAKE_EXECUTABLE_SUFFIX}")
veltrand_json_string(json_system "${CMAKE_SYSTEM_NAME}")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/toolkit.json CONTENT
"{\"name\": ${json_project}, \"version\": \"${PROJECT_VERSION}\",
 \"programs\": [${programs}],
 \"start\": {\"launcher\": ${json_launcher}, \"suffix\": ${json_suffix}, \"system\": ${json_system}}}
")

string(JOIN "\t" launch_words ${launcher})
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/launch CONTENT
  "launcher\t${launch_words}\nsuffix\t${CMAKE_EXECUTABLE_SUFFIX}\nsystem\t${CMAKE_SYSTEM_NAME}\n${launch_programs}")
