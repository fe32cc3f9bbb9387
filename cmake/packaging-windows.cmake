# SPDX-License-Identifier: MIT
# A ZIP of the Windows build for users without a compiler:
#   cmake --workflow --preset windows
# writes build/windows/veltrand-<version>-win64.zip: one folder holding the four programs,
# README.txt, LICENSE and the manual pages as HTML (docs/windows/).

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME veltrand)
set(CPACK_PACKAGE_VENDOR "Veltrand")
set(CPACK_PACKAGE_FILE_NAME veltrand-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
