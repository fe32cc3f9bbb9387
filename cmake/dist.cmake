# SPDX-License-Identifier: MIT
# Every download of a release, made by one command:
#   cmake --workflow --preset dist
# builds each download's preset afresh under build/dist-work/PRESET (programs only, no tests)
# and writes into build/dist:
#   veltrand_<version>_<arch>.deb   a Debian package per architecture below
#   veltrand-<version>-win64.zip    the Windows build's ZIP
#   veltrand-<version>-page.tar.gz  the page, ready for any static web server
#   veltrand-<version>.tgz          the npm package of the WebAssembly programs (npm/)
#   veltrand_<version>.buildinfo    the commit, and each download's checksum and toolchain
#                                   (its Debian packages with their versions)
#   SHA256SUMS                      the checksums of all of them
# The same commit gives the same bytes in any folder at any time (cmake/dist.py says how).

# The Debian packages: one preset a line, whose toolchain names the package's architecture
# (cmake/packaging.cmake turns the toolchain's processor into Debian's name). Another
# architecture is one more line here, its preset's name.
set(VELTRAND_DIST_DEBIAN
  default   # amd64 (the host's own build)
  arm64
  s390x
  i386
  armhf
)
# The Windows ZIP and the page with the npm package, each from its own preset.
set(VELTRAND_DIST_WINDOWS windows)
set(VELTRAND_DIST_WASM wasm)

find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(VELTRAND_NPM npm)
if(NOT VELTRAND_NPM)
  message(FATAL_ERROR "the npm package needs npm (Debian package npm)")
endif()

add_custom_target(dist ALL
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/dist.py
    --source ${PROJECT_SOURCE_DIR}
    --work ${PROJECT_BINARY_DIR}
    --out ${PROJECT_SOURCE_DIR}/build/dist
    --version ${PROJECT_VERSION}
    --cmake ${CMAKE_COMMAND}
    --npm ${VELTRAND_NPM}
    --debian ${VELTRAND_DIST_DEBIAN}
    --windows ${VELTRAND_DIST_WINDOWS}
    --wasm ${VELTRAND_DIST_WASM}
  USES_TERMINAL
  COMMENT "Every download into ${PROJECT_SOURCE_DIR}/build/dist")
