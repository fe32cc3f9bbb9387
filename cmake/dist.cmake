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

# The presets of each download are those CMakePresets.json gives the role in the vendor field
# "veltrand/roles" of their configure preset: "debian", a Debian package each, whose toolchain
# names the package's architecture (cmake/packaging.cmake turns the toolchain's processor into
# Debian's name), so that another architecture is one more preset with that role; "zip", the
# Windows ZIP; "page", the page with the npm package.
function(veltrand_presets_of role out)
  file(READ ${PROJECT_SOURCE_DIR}/CMakePresets.json presets)
  string(JSON count LENGTH "${presets}" configurePresets)
  math(EXPR last "${count} - 1")
  set(names)
  foreach(i RANGE ${last})
    string(JSON roles ERROR_VARIABLE no_roles GET "${presets}" configurePresets ${i} vendor veltrand/roles)
    if(no_roles)
      continue()
    endif()
    string(JSON role_count LENGTH "${roles}")
    math(EXPR last_role "${role_count} - 1")
    foreach(k RANGE ${last_role})
      string(JSON each GET "${roles}" ${k})
      if(each STREQUAL role)
        string(JSON name GET "${presets}" configurePresets ${i} name)
        list(APPEND names ${name})
      endif()
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CMakePresets.json)
veltrand_presets_of(debian VELTRAND_DIST_DEBIAN)
veltrand_presets_of(zip VELTRAND_DIST_WINDOWS)
veltrand_presets_of(page VELTRAND_DIST_WASM)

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
