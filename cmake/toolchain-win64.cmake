# SPDX-License-Identifier: MIT
# Static cross build for x86-64 Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-win32),
# run here under Wine. The win32 thread model: the programs start no thread, so they need
# neither the POSIX-threads layer nor its DLL, and -static leaves them importing only what
# every Windows has (KERNEL32.dll and the C runtime msvcrt.dll).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${triple}-g++-win32)
set(CMAKE_RC_COMPILER ${triple}-windres)
# Wine turns the Unix arguments into the Windows command line by the locale's character set;
# in any other than UTF-8 (LC_ALL=C) a byte above 127 would become another character. The
# launcher sets that locale itself, whatever the caller's.
set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=C.UTF-8 wine)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
