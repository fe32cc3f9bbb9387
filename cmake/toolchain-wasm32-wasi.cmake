# SPDX-License-Identifier: MIT
# The WebAssembly build: the programs as WASI commands (wasm32-wasi) made by Debian's clang-19
# and lld-19 against wasi-libc and libc++ for wasm32. A program is one .wasm file, which
# web/wasi-run.cjs runs as a command on Node, and the playground page in a browser.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../web/wasi-run.cjs ABSOLUTE)
# The C and C++ libraries come with debugging sections; a page loads the programs over the
# network, so they go.
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--strip-all)
