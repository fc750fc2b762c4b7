# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread needs). Linked statically, so that parivox.exe needs no
# MinGW DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PARIVOX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PARIVOX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PARIVOX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PARIVOX_MINGW_TRIPLET}-windres)

# libgcc, libstdc++ and winpthread go into the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Where scripts/windows-deps.sh installs the libraries it cross-builds.
if(NOT PARIVOX_WINDOWS_DEPS)
  get_filename_component(PARIVOX_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-windows-deps/prefix
                         ABSOLUTE)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PARIVOX_WINDOWS_DEPS)

# Libraries and headers come from the MinGW tree and from the cross-built libraries
# (under PARIVOX_WINDOWS_DEPS); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PARIVOX_MINGW_TRIPLET} ${PARIVOX_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the target's .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
    "${PARIVOX_WINDOWS_DEPS}/lib/pkgconfig:/usr/${PARIVOX_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The test programs run under Wine where CMake or ctest runs them.
find_program(PARIVOX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PARIVOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PARIVOX_WINE})
endif()
