# SPDX-License-Identifier: MIT
# Static cross build for 32-bit Arm Linux with hardware floating point (Debian's
# g++-arm-linux-gnueabihf, run under qemu-arm).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(cross_triple arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
