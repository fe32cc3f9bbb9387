# SPDX-License-Identifier: MIT
# Static cross build for 32-bit x86 Linux (Debian's g++-i686-linux-gnu). An x86-64 kernel runs
# its programs directly: no emulator. The programs compute with the x87, as on x86-64; the
# doubles that code outside it handles go to the SSE unit, as on x86-64, rather than to the x87
# with its 64-bit significand, which would round them twice.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_emulator "")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
