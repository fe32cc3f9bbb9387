# SPDX-License-Identifier: MIT
# A static cross build for Linux on CMAKE_SYSTEM_PROCESSOR, set by the toolchain file that
# includes this, with Debian's cross compiler for it (g++-<processor>-linux-gnu). The programs
# are linked statically, so that qemu-<processor> runs them without a target root. A toolchain
# file may name another compiler triple (cross_triple) or another emulator (cross_emulator,
# empty for none).
set(CMAKE_SYSTEM_NAME Linux)
if(DEFINED cross_triple)
  set(triple ${cross_triple})
else()
  set(triple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
endif()
set(CMAKE_CXX_COMPILER ${triple}-g++)
if(NOT DEFINED cross_emulator)
  set(cross_emulator qemu-${CMAKE_SYSTEM_PROCESSOR})
endif()
if(cross_emulator)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_emulator})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
