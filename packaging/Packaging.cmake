# Installation (`cmake --install`) and the Debian package (CPack). Included from the top level
# so that the CPACK_ variables reach include(CPack).
include(GNUInstallDirs)
set(CPACK_PACKAGE_CONTACT "Parivox maintainers <parivox@example.org>"
    CACHE STRING "The package's Maintainer field (and the changelog's)")
# The package's name, not the project's (GNUInstallDirs' DOCDIR would be share/doc/Parivox).
set(parivox_docdir ${CMAKE_INSTALL_DATADIR}/doc/parivox)

install(TARGETS parivox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(parivox_programs ${CMAKE_INSTALL_BINDIR}/parivox)
# The window's own program, which parivox starts in its place; not for starting by hand.
if(TARGET parivox-window)
  install(TARGETS parivox-window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/parivox)
  list(APPEND parivox_programs ${CMAKE_INSTALL_LIBEXECDIR}/parivox/parivox-window)
endif()
# The compilers' version notes (.comment) are of no use in an installed program; Debian's own
# packages leave them out.
if(CMAKE_OBJCOPY)
  foreach(program IN LISTS parivox_programs)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\"
      COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/parivox.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/parivox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Rendered once from parivox.svg: rsvg-convert -w 48 -h 48 parivox.svg -o parivox-48.png
install(FILES ${CMAKE_CURRENT_LIST_DIR}/parivox-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME parivox.png)

# The man page: written as roff (packaging/parivox.1.in), the version filled in.
find_program(PARIVOX_GZIP gzip)
set(parivox_man ${CMAKE_BINARY_DIR}/packaging/parivox.1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/parivox.1.in ${parivox_man} @ONLY)
if(PARIVOX_GZIP)
  add_custom_command(
    OUTPUT ${parivox_man}.gz
    COMMAND ${PARIVOX_GZIP} -9nkf ${parivox_man}
    DEPENDS ${parivox_man}
    VERBATIM)
  add_custom_target(parivox_man ALL DEPENDS ${parivox_man}.gz)
  install(FILES ${parivox_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The package's changelog, as Debian keeps it for a native package.
if(PARIVOX_GZIP)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
                 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${PARIVOX_GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(parivox_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${parivox_docdir})
endif()

# The licence, once the project has one.
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${parivox_docdir}
          RENAME copyright)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parivox)
set(CPACK_PACKAGE_VENDOR Parivox)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "find goods barcodes that carry differing names in DBF exports")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Parivox reads goods-directory exports (dBase files, one per department\n\
and station), groups every row by barcode and reports each barcode under\n\
which different goods names occur, and, when asked, every barcode that is\n\
no valid EAN-8 or EAN-13 code. The report is shown in a window or written\n\
as text, CSV or JSON on the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (Qt 6 Widgets, Gui, Core, Xlib, the C++ runtime) as dpkg-shlibdeps
# finds them; the fonts the window is laid out for and Qt's Russian texts are no library and
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
