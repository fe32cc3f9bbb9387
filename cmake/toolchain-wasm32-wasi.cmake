# SPDX-License-Identifier: MIT
# The WebAssembly build: the programs as WASI commands (wasm32-wasi) made by Debian's clang-19
# and lld-19 against wasi-libc and libc++ for wasm32. A program is one .wasm file; the harness
# runs it with tests/wasi-run, a WASI host on Node.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(VELTRAND_WASI ON)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
# The compiler check would otherwise link a test program before the suffix and the target
# are known to the linker step.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wasi-run)
