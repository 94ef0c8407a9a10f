# What a release holds: tarnex.exe's version resource, where `cmake --install` puts the program,
# its texts and the example set-up, and the packages scripts/package makes with CPack (a tarball
# and a .deb on Linux, a zip in the Windows build).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(TARNEX_MAINTAINER "The Tarnex authors <tarnex@example.org>")
set(TARNEX_RELEASE_DIR ${CMAKE_CURRENT_BINARY_DIR}/release)
# The README's pages in docs/, which every package carries beside it.
set(TARNEX_DOCS running.md files.md import.md reports.md troubleshooting.md development.md)

# Copies a text file with CR LF line ends, as Notepad and cmd expect them.
function(tarnex_windows_text from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
endfunction()

if(WIN32)
  enable_language(RC)
  set(TARNEX_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/cmake/tarnex.exe.manifest)
  configure_file(cmake/tarnex.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tarnex.rc @ONLY)
  target_sources(tarnex PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tarnex.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tarnex.rc PROPERTIES OBJECT_DEPENDS ${TARNEX_MANIFEST})

  # The zip: tarnex.exe with its texts at the top, the example set-up ready to run in example\.
  tarnex_windows_text(README.md ${TARNEX_RELEASE_DIR}/README.txt)
  tarnex_windows_text(LICENSE ${TARNEX_RELEASE_DIR}/LICENSE.txt)
  tarnex_windows_text(examples/answers.txt ${TARNEX_RELEASE_DIR}/answers.txt)
  tarnex_windows_text(examples/run-example.bat ${TARNEX_RELEASE_DIR}/run-example.bat)
  install(TARGETS tarnex RUNTIME DESTINATION .)
  install(FILES ${TARNEX_RELEASE_DIR}/README.txt ${TARNEX_RELEASE_DIR}/LICENSE.txt DESTINATION .)
  install(DIRECTORY examples/setup/ DESTINATION example PATTERN .gitkeep EXCLUDE)
  install(FILES ${TARNEX_RELEASE_DIR}/answers.txt ${TARNEX_RELEASE_DIR}/run-example.bat DESTINATION example)
  install(FILES examples/hydat/tinyhydat.sqlite3 DESTINATION example/hydat)
  tarnex_windows_text(examples/hydat/SOURCE.txt ${TARNEX_RELEASE_DIR}/hydat/SOURCE.txt)
  tarnex_windows_text(examples/hydat/README.md ${TARNEX_RELEASE_DIR}/hydat/README.txt)
  install(FILES ${TARNEX_RELEASE_DIR}/hydat/SOURCE.txt ${TARNEX_RELEASE_DIR}/hydat/README.txt DESTINATION example/hydat)
  foreach(doc ${TARNEX_DOCS})
    tarnex_windows_text(docs/${doc} ${TARNEX_RELEASE_DIR}/docs/${doc})
    install(FILES ${TARNEX_RELEASE_DIR}/docs/${doc} DESTINATION docs)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tarnex-${PROJECT_VERSION}-windows-x86_64)
else()
  install(TARGETS tarnex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)
  install(DIRECTORY examples/setup/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnex/example PATTERN .gitkeep EXCLUDE)
  install(FILES examples/answers.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnex/example)
  install(FILES examples/hydat/tinyhydat.sqlite3 examples/hydat/SOURCE.txt examples/hydat/README.md
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnex/example/hydat)
  list(TRANSFORM TARNEX_DOCS PREPEND docs/ OUTPUT_VARIABLE docs)
  install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  configure_file(cmake/tarnex.1.in ${TARNEX_RELEASE_DIR}/tarnex.1 @ONLY)

  # Debian keeps the licence in a machine-readable copyright file and wants a compressed
  # changelog (changelog.gz: the package is its own upstream, a native one); these go into the
  # .deb alone, in place of LICENSE.
  file(READ LICENSE license)
  string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  file(WRITE ${TARNEX_RELEASE_DIR}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: tarnex\n"
    "Upstream-Contact: ${TARNEX_MAINTAINER}\n"
    "\n"
    "Files: *\n"
    "Copyright: 2026 The Tarnex authors\n"
    "License: Expat\n"
    " ${license}\n"
    "\n"
    "Files: examples/hydat/*\n"
    "Copyright: Water Survey of Canada (Environment and Climate Change Canada)\n"
    "License: OGL-Canada-2.0\n"
    " Hydrometric data of the Water Survey of Canada, published under the Open\n"
    " Government Licence - Canada, version 2.0:\n"
    " https://open.canada.ca/en/open-government-licence-canada\n"
    " The extract was taken from the R package tidyhydat (Apache-2.0); see\n"
    " /usr/share/tarnex/example/hydat/SOURCE.txt.\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  configure_file(cmake/debian/changelog.in ${TARNEX_RELEASE_DIR}/changelog @ONLY)
  find_program(TARNEX_GZIP gzip)
  if(TARNEX_GZIP)
    execute_process(COMMAND ${TARNEX_GZIP} -9nf ${TARNEX_RELEASE_DIR}/changelog)
    execute_process(COMMAND ${TARNEX_GZIP} -9nkf ${TARNEX_RELEASE_DIR}/tarnex.1)
    install(FILES ${TARNEX_RELEASE_DIR}/tarnex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${TARNEX_RELEASE_DIR}/copyright ${TARNEX_RELEASE_DIR}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
  endif()

  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGE_FILE_NAME tarnex-${PROJECT_VERSION}-linux-x86_64)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarnex prepares the lake and reservoir inputs of a hydrological model
set-up. Run in the set-up's station-data directory, it reads the
lake-rules table, an optional sub-basin lake list and each lake's daily
flow exports, asks four questions, and writes for every year of a range
an EnSim 1.0 reservoir-release time series (yyyy0101_rel.tb0) and an
initial lake elevation point file (yyyy0101_ill.pt2), with a run log and
a report of the lake-days left without a value.
.
tarnex stations searches HYDAT, the national archive's SQLite
database, and adds its stations to the rules table; tarnex import makes
the lakes' daily flow files from HYDAT and the provider's CSV downloads.
.
An example set-up is in /usr/share/tarnex/example, with a small extract
of HYDAT for the walkthrough of the README.")
endif()

set(CPACK_PACKAGE_NAME tarnex)
set(CPACK_PACKAGE_VENDOR "The Tarnex authors")
set(CPACK_PACKAGE_CONTACT ${TARNEX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Each package takes its own components (cmake/cpack_components.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_components.cmake)
include(CPack)
