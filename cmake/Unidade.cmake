# Unity build of the checked build (make test): each target compiles its files in
# batches, so the headers, templates and inline code they share are compiled once per
# batch instead of once per file. cmake/GruposUnidade.py forms the batches so that no two
# files of a batch repeat a file-scope name; the files below are compiled on their own
# because what they clash over is not a name of their own (a namespace brought in by
# another file, a name used before it is declared).
set(TROVEX_TAMANHO_LOTE 16 CACHE STRING "Files per batch of the unity build")
set(TROVEX_FORA_DA_UNIDADE
)

function(trovex_alvos_de dir saida)
  get_property(alvos DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subs})
    trovex_alvos_de(${sub} dosub)
    list(APPEND alvos ${dosub})
  endforeach()
  set(${saida} ${alvos} PARENT_SCOPE)
endfunction()

function(trovex_agrupa_unidade)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  trovex_alvos_de(${CMAKE_SOURCE_DIR} alvos)
  set(linhas "")
  set(agrupados "")
  foreach(alvo ${alvos})
    get_target_property(tipo ${alvo} TYPE)
    if(NOT tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(pasta ${alvo} SOURCE_DIR)
    get_target_property(fontes ${alvo} SOURCES)
    foreach(fonte ${fontes})
      if(fonte MATCHES "^\\$<" OR NOT fonte MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH fonte BASE_DIRECTORY ${pasta} NORMALIZE OUTPUT_VARIABLE caminho)
      string(APPEND linhas "${alvo}\t${caminho}\n")
    endforeach()
    list(APPEND agrupados ${alvo})
  endforeach()
  set(lista ${CMAKE_BINARY_DIR}/unidade/fontes.txt)
  set(grupos ${CMAKE_BINARY_DIR}/unidade/grupos.cmake)
  file(WRITE ${lista} "${linhas}")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/GruposUnidade.py
            ${lista} ${grupos} ${TROVEX_TAMANHO_LOTE} ${CMAKE_SOURCE_DIR} ${TROVEX_FORA_DA_UNIDADE}
    RESULT_VARIABLE resultado)
  if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "cmake/GruposUnidade.py failed: ${resultado}")
  endif()
  include(${grupos})
  # The meta-object code that AUTOMOC generates for a target (one file that includes every
  # moc output) is compiled inside one of the target's batches, not as a translation unit
  # of its own: each translation unit pays seconds for the precompiled header alone.
  foreach(alvo ${agrupados})
    get_target_property(moc ${alvo} AUTOMOC)
    if(NOT moc OR NOT DEFINED TROVEX_LOTE_MOC_${alvo})
      continue()
    endif()
    get_target_property(pasta_binaria ${alvo} BINARY_DIR)
    set(gerado "${pasta_binaria}/${alvo}_autogen/mocs_compilation.cpp")
    set(ponte "${pasta_binaria}/${alvo}_moc_no_lote.cpp")
    file(CONFIGURE OUTPUT "${ponte}" CONTENT "#include \"${gerado}\"\n")
    set_source_files_properties("${gerado}" TARGET_DIRECTORY ${alvo} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${alvo} PRIVATE "${ponte}")
    set_source_files_properties("${ponte}" TARGET_DIRECTORY ${alvo} PROPERTIES UNITY_GROUP ${TROVEX_LOTE_MOC_${alvo}})
  endforeach()
  set_target_properties(${agrupados} PROPERTIES UNITY_BUILD_MODE GROUP)
  # Every source file is read again at each configure: a new file finds its batch.
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/cmake/GruposUnidade.py)
endfunction()
