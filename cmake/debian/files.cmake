# SPDX-License-Identifier: MIT
# Run on cpack's staged tree before it is packed. A Debian package ships its manual pages and
# changelog compressed, its licence as the copyright file only (a plain install keeps the pages
# as they are and the licence as LICENSE), programs without the compiler's .comment note, and
# no install record or uninstall script (uninstall.cmake): dpkg removes what it installed.
# cpack runs it with its CPACK_ variables set (cmake/packaging.cmake).
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
file(GLOB pages "${usr}/share/man/man1/*.1")
file(GLOB programs "${usr}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_VELTRAND_STRIP}" --remove-section=.comment "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip ${program} failed")
  endif()
endforeach()
file(COPY_FILE "${CPACK_VELTRAND_CHANGELOG}" "${doc}/changelog")
foreach(file IN LISTS pages ITEMS "${doc}/changelog")
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
file(REMOVE "${doc}/LICENSE")
file(REMOVE_RECURSE "${usr}/${CPACK_VELTRAND_RECORD}")
file(COPY_FILE "${CPACK_VELTRAND_COPYRIGHT}" "${doc}/copyright")
file(MAKE_DIRECTORY "${usr}/share/lintian/overrides")
file(COPY_FILE "${CPACK_VELTRAND_OVERRIDES}" "${usr}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
