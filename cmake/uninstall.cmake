# SPDX-License-Identifier: MIT
# An install keeps its own record under its prefix, PREFIX/share/veltrand/: the uninstall
# script, install.sha256 (every file the install wrote, with its SHA-256) and install.dirs (the
# folders it created). The script takes out exactly those files, where they are unchanged, and
# then those folders, once empty. The record goes by the prefix and not by the build folder,
# whose install_manifest.txt the next install or cpack run overwrites with its own paths.
# A Debian package leaves the record out (packaging.cmake): dpkg keeps its own.
#
# veltrand_install_record(BEGIN) comes before the first install rule, and
# veltrand_install_record(END) after the last.

set(VELTRAND_RECORD_DIR ${CMAKE_INSTALL_DATADIR}/veltrand)

function(veltrand_install_record step)
  if(step STREQUAL BEGIN)
    # The folders the install writes into; those missing before it are the ones it creates.
    install(CODE "set(veltrand_record_folders [[${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1;${CMAKE_INSTALL_DOCDIR}/docs/img;${VELTRAND_RECORD_DIR}]])")
  else()
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/cmake/uninstall DESTINATION ${VELTRAND_RECORD_DIR})
    install(CODE "set(veltrand_record_dir [[${VELTRAND_RECORD_DIR}]])")
  endif()
  install(CODE "set(veltrand_record_step ${step})")
  install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install-record.cmake)
endfunction()
