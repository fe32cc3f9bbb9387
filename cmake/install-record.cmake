# SPDX-License-Identifier: MIT
# Run by the install (uninstall.cmake), under DESTDIR when it is set. The record holds the paths
# as they will be seen without DESTDIR, as the install's own list does, which is where the
# uninstall script will find them.

# A relative prefix is taken from the current folder, as the install itself takes it.
get_filename_component(veltrand_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

if(veltrand_record_step STREQUAL BEGIN)
  set(veltrand_created_folders)
  foreach(folder IN LISTS veltrand_record_folders)
    if(IS_ABSOLUTE "${folder}")
      continue()
    endif()
    while(NOT folder STREQUAL "")
      if(NOT IS_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
        list(APPEND veltrand_created_folders "${veltrand_prefix}/${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  return()
endif()

set(record "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${veltrand_record_dir}")
# A second install into the same prefix keeps the folders that the first one created.
if(EXISTS "${record}/install.dirs")
  file(STRINGS "${record}/install.dirs" earlier)
  list(APPEND veltrand_created_folders ${earlier})
endif()
list(REMOVE_DUPLICATES veltrand_created_folders)
list(SORT veltrand_created_folders)
list(JOIN veltrand_created_folders "\n" folders)
file(WRITE "${record}/install.dirs" "${folders}\n")

set(lines)
set(listed "${veltrand_prefix}/${veltrand_record_dir}")
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES ITEMS "${listed}/install.dirs")
  file(SHA256 "$ENV{DESTDIR}${path}" sum)
  string(APPEND lines "${sum}  ${path}\n")
endforeach()
file(WRITE "${record}/install.sha256" "${lines}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${listed}/install.dirs" "${listed}/install.sha256")
message(STATUS "Recorded: ${record}/install.sha256 (to uninstall: sh ${listed}/uninstall)")
