# SPDX-License-Identifier: MIT
# The WASI system for CMake versions that do not know it: a program is one .wasm file, and
# there are no shared libraries.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
