# SPDX-License-Identifier: MIT
# Static cross build for aarch64 Linux (Debian's g++-aarch64-linux-gnu, run under qemu-aarch64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
