# The Windows installer (`make package-windows`, beside the zip): parivox-VERSION-win64-setup.exe
# made by CPack's NSIS generator from packaging/nsis/NSIS.template.in, holding what the zip
# holds. Included from the top level on Windows, after WindowsZip.cmake.
list(APPEND CPACK_GENERATOR NSIS)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
# The template's own texts (Russian, read as UTF-8) live beside it.
set(CPACK_PARIVOX_NSIS_DIR ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Parivox)
# The installer's name says what it is; the zip keeps its name.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsPackageNames.cmake)
# The installer and its uninstaller carry the window's icon where the build makes it.
if(TARGET parivoxw)
  set(CPACK_PARIVOX_NSIS_ICON ${CMAKE_BINARY_DIR}/app/win32/parivox.ico)
endif()
# The installer's version resource takes the version as four numbers.
list(JOIN PARIVOX_VERSION_FOUR "." CPACK_PARIVOX_VERSION_QUAD)
