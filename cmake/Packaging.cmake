# Install rules and the Debian package (cpack -G DEB, see scripts/package).
include(GNUInstallDirs)

set(TAVRIN_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(TAVRIN_GENERATED ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shipped files: report templates, skins, logo and default settings.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrin)

install(FILES ${TAVRIN_PACKAGING}/tavrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVRIN_PACKAGING}/icons/tavrin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
    install(FILES ${TAVRIN_PACKAGING}/icons/tavrin-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavrin.png)
endforeach()

# The release in the metainfo and the man page's version come from project().
configure_file(${TAVRIN_PACKAGING}/org.tavrin.Tavrin.metainfo.xml ${TAVRIN_GENERATED}/org.tavrin.Tavrin.metainfo.xml @ONLY)
install(FILES ${TAVRIN_GENERATED}/org.tavrin.Tavrin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the man page and the changelog compressed, reproducibly (no name, no time stamp).
configure_file(${TAVRIN_PACKAGING}/tavrin.1 ${TAVRIN_GENERATED}/tavrin.1 @ONLY)
configure_file(${TAVRIN_PACKAGING}/changelog ${TAVRIN_GENERATED}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
    OUTPUT ${TAVRIN_GENERATED}/tavrin.1.gz ${TAVRIN_GENERATED}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${TAVRIN_GENERATED}/tavrin.1 ${TAVRIN_GENERATED}/changelog
    DEPENDS ${TAVRIN_GENERATED}/tavrin.1 ${TAVRIN_GENERATED}/changelog
    COMMENT "Compressing the man page and the changelog")
add_custom_target(tavrin_packaging_files ALL DEPENDS ${TAVRIN_GENERATED}/tavrin.1.gz
                                                     ${TAVRIN_GENERATED}/changelog.gz)
install(FILES ${TAVRIN_GENERATED}/tavrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TAVRIN_PACKAGING}/copyright ${TAVRIN_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tavrin developers <tavrin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bar counter of an internet cafe")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrin runs the bar counter of an internet cafe: the sales at the counter,\n"
    "the goods list and the stock, and the handover at the end of a shift, with\n"
    "the shop's books in a local file or on a PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavrin.example.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time as plugins or by name, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
