# SPDX-License-Identifier: MIT
# Static cross build for 32-bit x86 Linux (Debian's g++-i686-linux-gnu). An x86-64 kernel runs
# its programs directly: no emulator.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_emulator "")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
