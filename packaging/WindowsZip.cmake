# The portable zip for Windows (`make package-windows`): parivox-VERSION-win64.zip holding a
# folder of the same name with parivox.exe, the window parivoxw.exe where the build has it, the
# licence and a README on the command line, both texts with CR LF line ends as Notepad shows
# them. Included from the top level on Windows.
install(TARGETS parivox RUNTIME DESTINATION .)
# The window, in the builds that have it.
if(TARGET parivoxw)
  install(TARGETS parivoxw RUNTIME DESTINATION .)
endif()

configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt DESTINATION . RENAME README.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME parivox)
set(CPACK_PACKAGE_VENDOR Parivox)
set(CPACK_PACKAGE_FILE_NAME parivox-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
