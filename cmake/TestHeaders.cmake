# Precompiled headers for the test programs (tests/CMakeLists.txt includes this file).
# GoogleTest's and Qt's headers are precompiled once for the test programs whose libraries
# bring the same compile definitions and options (a precompiled header serves only a unit
# compiled as it was: Qt's -fPIC, its QT_NO_CAST_* and QT_NO_KEYWORDS must match). Each such
# set shared by two programs or more gets a carrier target linking the same libraries, whose
# header they reuse; for a program alone, the header would cost more than it saves, as each
# program is one or two units (CMAKE_UNITY_BUILD; without it every set gets one). A program's
# own definitions must not touch those headers: the build stops on an unusable header.
# parivox_compile_usage(OUT LIBS...): the definitions and options LIBS bring when compiling,
# through their public dependencies (link-only ones bring none).
function(parivox_compile_usage out)
  set(queue ${ARGN})
  set(seen "")
  set(usage "")
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT TARGET "${lib}" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
                     INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${lib} ${property})
      if(NOT values)
        continue()
      elseif(property STREQUAL "INTERFACE_LINK_LIBRARIES")
        list(APPEND queue ${values})
      else()
        list(APPEND usage ${values})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES usage)
  list(SORT usage)
  set(${out} "${usage}" PARENT_SCOPE)
endfunction()

# parivox_test_headers(TARGET LIBS...): TARGET, linking LIBS, joins the set of its usage; the
# carriers are made once every test program is known (parivox_test_header_carriers).
function(parivox_test_headers target)
  set(libs ${ARGN} GTest::gtest GTest::gmock)
  parivox_compile_usage(usage ${libs})
  string(MD5 key "${usage}")
  string(SUBSTRING ${key} 0 8 key)
  set_property(GLOBAL APPEND PROPERTY PARIVOX_TEST_HEADER_SETS ${key})
  set_property(GLOBAL APPEND PROPERTY PARIVOX_TEST_HEADERS_${key} ${target})
  set_property(GLOBAL PROPERTY PARIVOX_TEST_HEADERS_${key}_LIBS ${libs})
  set_property(GLOBAL PROPERTY PARIVOX_TEST_HEADERS_${key}_USAGE "${usage}")
endfunction()

# parivox_test_header_carriers(): the carriers, and their users' headers; called last.
function(parivox_test_header_carriers)
  get_property(keys GLOBAL PROPERTY PARIVOX_TEST_HEADER_SETS)
  list(REMOVE_DUPLICATES keys)
  foreach(key IN LISTS keys)
    get_property(targets GLOBAL PROPERTY PARIVOX_TEST_HEADERS_${key})
    list(LENGTH targets count)
    if(count LESS 2 AND CMAKE_UNITY_BUILD)
      continue()
    endif()
    get_property(libs GLOBAL PROPERTY PARIVOX_TEST_HEADERS_${key}_LIBS)
    get_property(usage GLOBAL PROPERTY PARIVOX_TEST_HEADERS_${key}_USAGE)
    set(carrier parivox_test_headers_${key})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/test_headers.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// The precompiled headers' carrier: no code of its own.\n")
    endif()
    add_library(${carrier} OBJECT ${source})
    target_link_libraries(${carrier} PRIVATE ${libs})
    target_include_directories(${carrier} PRIVATE ${PROJECT_SOURCE_DIR})
    set(headers <gtest/gtest.h> <gmock/gmock.h>)
    if("QT_CORE_LIB" IN_LIST usage)
      list(APPEND headers <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDir>
           <QtCore/QFile> <QtCore/QString> <QtCore/QStringList>)
    endif()
    if("QT_GUI_LIB" IN_LIST usage)
      list(APPEND headers <QtGui/QFont> <QtGui/QGuiApplication> <QtGui/QImage>
           <QtGui/QPainter>)
    endif()
    if("QT_WIDGETS_LIB" IN_LIST usage)
      list(APPEND headers <QtWidgets/QApplication> <QtWidgets/QFileDialog>
           <QtWidgets/QLabel> <QtWidgets/QListWidget> <QtWidgets/QMessageBox>
           <QtWidgets/QPlainTextEdit> <QtWidgets/QPushButton> <QtWidgets/QWidget>)
    endif()
    target_precompile_headers(${carrier} PRIVATE ${headers})
    foreach(target IN LISTS targets)
      target_precompile_headers(${target} REUSE_FROM ${carrier})
    endforeach()
  endforeach()
endfunction()
