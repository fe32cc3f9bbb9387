# SPDX-License-Identifier: MIT
# A Debian package of the four programs, their manual pages and the documentation:
#   cmake --build BUILD && cpack --config BUILD/CPackConfig.cmake
# writes BUILD/veltrand_<version>_<architecture>.deb (amd64, arm64, s390x, ...), which installs
# under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrand)
set(CPACK_PACKAGE_VENDOR "Veltrand")
# The package's maintainer, in its control file and its changelog: set it to whoever passes the
# package on, e.g. cmake --preset default -DVELTRAND_MAINTAINER="Your Name <you@example.org>".
set(VELTRAND_MAINTAINER "The Veltrand authors <veltrand@example.org>"
  CACHE STRING "Maintainer of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT "${VELTRAND_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "wavetable and uniform random number generators writing columns of numbers")
# Debian shows the description as it stands: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "Four small command-line programs that each write one column of numbers,
one fixed-point value with 15 decimals a line, for redirecting into a data
file: one period of a sine or cosine (cyclix), of a square wave (pulsix)
or of a trapezoid (rampix), or a reproducible block of uniform
pseudo-random numbers (noisix). The same arguments always give the same
bytes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package and cpack's staging folder go into the build tree, wherever cpack is run from.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian's name of the target's architecture.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL ppc64le)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ppc64el)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL loongarch64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE loong64)
else()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS man-db)
# dpkg-shlibdeps (package dpkg-dev) names the shared libraries the programs load, none for a
# static program; without it the package names the C and C++ runtimes itself.
find_program(VELTRAND_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELTRAND_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12)")
endif()

# What a Debian package carries beyond a plain install (cmake/debian/): the copyright file, which
# holds the licence, the changelog and the lintian override with its reason. The changelog's
# latest entry must name the project's version.
set(VELTRAND_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/cmake/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELTRAND_DEBIAN_DIR}/changelog.in)
file(STRINGS ${VELTRAND_DEBIAN_DIR}/changelog.in latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^veltrand \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog.in: the latest entry is not version ${PROJECT_VERSION}")
endif()
configure_file(${VELTRAND_DEBIAN_DIR}/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
set(CPACK_VELTRAND_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
set(CPACK_VELTRAND_COPYRIGHT ${VELTRAND_DEBIAN_DIR}/copyright)
set(CPACK_VELTRAND_OVERRIDES ${VELTRAND_DEBIAN_DIR}/lintian-overrides)
set(CPACK_VELTRAND_STRIP ${CMAKE_STRIP})
set(CPACK_VELTRAND_RECORD ${VELTRAND_RECORD_DIR})

# The Debian form of cpack's staged tree, before it is packed (cmake/debian/files.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${VELTRAND_DEBIAN_DIR}/files.cmake)

include(CPack)
