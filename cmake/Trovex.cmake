# Heavy headers precompiled in every target (Qt above all).
set(TROVEX_PCH_HEADERS
  <QString> <QStringList> <QByteArray> <QList> <QMap> <QHash> <QVariant>
  <QDate> <QDateTime> <QTime> <QDir> <QFile> <QFileInfo> <QObject>
  <memory> <string> <vector> <optional> <functional> <stdexcept> <cstdint>)

# One precompiled header for the whole build: every target reuses the one of
# trovex_pch instead of compiling its own (see trovex_pch below).
function(trovex_usa_pch alvo)
  if(TARGET trovex_pch)
    target_precompile_headers(${alvo} REUSE_FROM trovex_pch)
  endif()
endfunction()

# Helpers shared by every target of the project.

# trovex_library(<name> [DEPS <targets...>])
# One library per source folder: every .cpp below the calling folder belongs to it.
# Headers are included from src/ ("platform/core/Currency.h", "app/QVBase.h").
function(trovex_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  # A sub-folder with a CMakeLists.txt of its own is another library.
  file(GLOB_RECURSE _proprios "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(_cm ${_proprios})
    get_filename_component(_sub "${_cm}" DIRECTORY)
    list(FILTER _src EXCLUDE REGEX "^${_sub}/")
  endforeach()
  add_library(${name} STATIC ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  trovex_usa_pch(${name})
endfunction()

# trovex_test(<name> [DEPS <targets...>])
# One test program per tested folder; every .cpp below the calling folder belongs to it.
function(trovex_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  # A sub-folder with a CMakeLists.txt of its own is another test program.
  file(GLOB_RECURSE _proprios "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(_cm ${_proprios})
    get_filename_component(_sub "${_cm}" DIRECTORY)
    set(_resto "")
    foreach(_f ${_src})
      string(FIND "${_f}" "${_sub}/" _pos)
      if(NOT _pos EQUAL 0)
        list(APPEND _resto "${_f}")
      endif()
    endforeach()
    set(_src ${_resto})
  endforeach()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} trovex_testutil GTest::gtest GTest::gmock)
  trovex_usa_pch(${name})
  # The tests read the fiscal schemas where the build installs them for the program.
  if(TARGET trovex_schemas)
    add_dependencies(${name} trovex_schemas)
  endif()
  # Listing the tests of a sanitized program takes seconds on a busy machine:
  # give the listing room instead of the default 5 s.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
