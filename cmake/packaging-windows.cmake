# SPDX-License-Identifier: MIT
# A ZIP of the Windows build for users without a compiler:
#   cmake --workflow --preset windows
# writes build/windows/veltrand-<version>-win64.zip: the four programs, README.txt, LICENSE and
# the manual pages as HTML (docs/windows/), with no folder around them, so that unpacking the
# ZIP into C:\veltrand, as README.txt says, puts the programs in C:\veltrand itself.

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME veltrand)
set(CPACK_PACKAGE_VENDOR "Veltrand")
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
