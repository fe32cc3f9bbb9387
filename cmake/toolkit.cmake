# SPDX-License-Identifier: MIT
# What a build is, for the scripts and the tests that start its programs: build/PRESET/toolkit.json
# holds the toolkit's name and version, each program with its arguments' names, what it does
# (its manual page's NAME line) and its path in the build folder (suffix included), and how a
# program of this build is started: the command words that run it on this machine (the
# toolchain's emulator; none for a native build), the programs' file suffix, the system they are
# for, and whether Node starts them itself (the npm commands). (A run that the launcher itself
# crashes is the harness's to tell, by tests/host_crashes.) The C++ harness, the Python scripts
# and the JavaScript tests all read it. The WebAssembly build writes one for the npm package's
# installed commands too (npm/).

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

# Writes FOLDER/toolkit.json for programs started by the command words LAUNCHER (a list; empty:
# none), for SYSTEM, each program's path in FOLDER given by PATH with @NAME@ standing for its name
# (it may hold generator expressions); NODE_STARTED is true where Node starts them itself.
function(veltrand_write_toolkit folder launcher suffix system path_of node_started)
  set(programs)
  foreach(entry IN LISTS VELTRAND_TOOLKIT)
    veltrand_toolkit_entry("${entry}" name words)
    string(REPLACE @NAME@ ${name} path "${path_of}")
    veltrand_json_string(json_name "${name}")
    veltrand_json_strings(json_arguments ${words})
    veltrand_program_summary(${name} summary)
    veltrand_json_string(json_summary "${summary}")
    list(APPEND programs "\n  {\"name\": ${json_name}, \"arguments\": ${json_arguments}, \"summary\": ${json_summary}, \"path\": \"${path}\"}")
  endforeach()
  string(JOIN "," programs ${programs})
  veltrand_json_string(json_project "${PROJECT_NAME}")
  veltrand_json_strings(json_launcher ${launcher})
  veltrand_json_string(json_suffix "${suffix}")
  veltrand_json_string(json_system "${system}")
  file(GENERATE OUTPUT ${folder}/toolkit.json CONTENT
"{\"name\": ${json_project}, \"version\": \"${PROJECT_VERSION}\",
 \"programs\": [${programs}],
 \"start\": {\"launcher\": ${json_launcher}, \"suffix\": ${json_suffix}, \"system\": ${json_system}, \"node_started\": ${node_started}}}
")
endfunction()

veltrand_write_toolkit(${PROJECT_BINARY_DIR} "${CMAKE_CROSSCOMPILING_EMULATOR}" "${CMAKE_EXECUTABLE_SUFFIX}"
  "${CMAKE_SYSTEM_NAME}" "$<PATH:RELATIVE_PATH,$<TARGET_FILE:@NAME@>,${PROJECT_BINARY_DIR}>" false)
# The npm package's commands as a build of their own, for tests/dist: the folder it installs the
# package for (build/npm) holds each command at NAME/NAME, a Node script, which the harness starts
# through env as it would an emulator.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  veltrand_write_toolkit(${PROJECT_BINARY_DIR}/npm env "" WASI "@NAME@/@NAME@" true)
endif()
