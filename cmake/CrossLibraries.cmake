# The libraries of a cross build (included from the top-level CMakeLists.txt when
# CMAKE_CROSSCOMPILING): what Debian ships only for the build machine comes from Debian's
# sources, compiled with the cross compiler.

# Static libraries only (libz.a, not the import library of zlib1.dll): the program links
# with -static and ships alone.
if(WIN32)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

# libxlsxwriter: built once into PARIVOX_WINDOWS_DEPS by scripts/windows-deps.sh (Debian's source
# package, the version the Linux build links), found there by pkg-config.
if(PARIVOX_APP AND NOT EXISTS ${PARIVOX_WINDOWS_DEPS}/lib/pkgconfig/xlsxwriter.pc)
  get_filename_component(parivox_deps_dir ${PARIVOX_WINDOWS_DEPS} DIRECTORY)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows-deps.sh ${parivox_deps_dir}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

# nlohmann-json is headers only: the build machine's copy serves, seen through a folder holding
# nothing else, so that no other header of the build machine's system reaches the compiler.
if(PARIVOX_APP)
  find_path(PARIVOX_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(parivox_json_dir ${CMAKE_BINARY_DIR}/cross-headers/nlohmann-json)
  file(MAKE_DIRECTORY ${parivox_json_dir})
  file(CREATE_LINK ${PARIVOX_NLOHMANN_JSON}/nlohmann ${parivox_json_dir}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${parivox_json_dir})
endif()

# GoogleTest from Debian's googletest source package, built as the project's own code is (its
# warnings not made errors: the project's warning set is stricter than GoogleTest's).
if(PARIVOX_TESTS)
  set(PARIVOX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PARIVOX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)
  set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES
                        COMPILE_WARNING_AS_ERROR OFF)
endif()
