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

# A test program runs as one ctest entry per this many of its tests.
set(TROVEX_TESTES_POR_PARTE 40 CACHE STRING "tests per ctest entry of a test program")

# trovex_test(<name> [PARTES <n>] [DEPS <targets...>])
# One test program per tested folder; every .cpp below the calling folder belongs to it.
function(trovex_test name)
  cmake_parse_arguments(ARG "" "PARTES" "DEPS" ${ARGN})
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
  # Each program runs as a few ctest entries, each one a share of its tests (GoogleTest's
  # own sharding). One process per test made starting a sanitized program, thousands of
  # times, the biggest cost of a test run; one process per program would leave the run
  # waiting on the longest program. One share per TROVEX_TESTES_POR_PARTE tests, or the
  # PARTES the program asks for (tests that each build a database are slow), and the
  # programs with the most tests start first.
  set(_testes 0)
  foreach(_f ${_src})
    if(_f MATCHES "\\.cpp$")
      file(STRINGS "${_f}" _linhas REGEX "^(TEST|TEST_F|TEST_P)\\(")
      list(LENGTH _linhas _n)
      math(EXPR _testes "${_testes} + ${_n}")
    endif()
  endforeach()
  if(ARG_PARTES)
    set(_partes ${ARG_PARTES})
  else()
    math(EXPR _partes "(${_testes} + ${TROVEX_TESTES_POR_PARTE} - 1) / ${TROVEX_TESTES_POR_PARTE}")
  endif()
  if(_partes LESS 1)
    set(_partes 1)
  endif()
  foreach(_parte RANGE 1 ${_partes})
    math(EXPR _indice "${_parte} - 1")
    add_test(NAME ${name}/${_parte} COMMAND ${name})
    set_tests_properties(${name}/${_parte} PROPERTIES
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${_partes};GTEST_SHARD_INDEX=${_indice}"
      COST ${_testes}
      TIMEOUT 1800)
  endforeach()
endfunction()
