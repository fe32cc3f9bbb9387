# SPDX-License-Identifier: MIT
# Static cross build for s390x Linux (Debian's g++-s390x-linux-gnu, run under qemu-s390x).
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
