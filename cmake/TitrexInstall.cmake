# What `cmake --install` puts where, in the places GNUInstallDirs names:
# the program, its user guide and examples, the desktop's menu entry, icons,
# file types and software-centre entry, the manual page, and the copyright
# and changelog. Tests, benchmarks, fuzz targets and build tools are never
# installed.

# Who makes the program and where it lives, for the package and the
# software centres. Placeholders under the reserved .invalid domain until
# the project has a home of its own.
set(TITREX_MAINTAINER "Titrex Software <packages@titrex.invalid>")
set(TITREX_HOMEPAGE "https://titrex.invalid")
set(TITREX_APPSTREAM_ID "invalid.titrex.titrex")

install(TARGETS titrex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/titrex/help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/titrex/examples)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/titrex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/titrex-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME titrex.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/titrex.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${TITREX_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${TITREX_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size ${TITREX_ICON_SIZES})
  install(FILES ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/titrex.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/gui/icons/titrex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page and the changelog compressed as Debian wants them, with
# no name or time stamp in the gzip header, so that a rebuild gives the
# same bytes.
find_program(TITREX_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/titrex.1.gz
  COMMAND ${TITREX_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/titrex.1 > ${PROJECT_BINARY_DIR}/packaging/titrex.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/titrex.1 VERBATIM)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${TITREX_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(titrex_compressed_docs ALL
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/titrex.1.gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/titrex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
