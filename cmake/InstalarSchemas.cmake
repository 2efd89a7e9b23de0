# Installs the fiscal schema packages next to the program in the layout the program reads:
# one folder per document family, named as the program's schema setting composes it
# (<schemas>/NFe, <schemas>/CTe, <schemas>/MDFe), each holding its family's main package
# and, one level down, its other packages (NFe/nfe_dist_dfe, CTe/cte_dist_dfe, ...). Two
# families never share a folder, so a family's schema look-up never meets another
# family's file of the same name (each family has its own distDFeInt).
#
#   cmake -DORIGEM=<resources/schemas> -DDESTINO=<bin/Schemas> -P InstalarSchemas.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT ORIGEM OR NOT DESTINO)
  message(FATAL_ERROR "InstalarSchemas: ORIGEM e DESTINO são obrigatórios")
endif()

set(_familias NFe CTe MDFe)
# Anything else at the top (an older flat layout) goes.
file(GLOB _existentes RELATIVE "${DESTINO}" "${DESTINO}/*")
foreach(_e ${_existentes})
  if(NOT _e IN_LIST _familias)
    file(REMOVE_RECURSE "${DESTINO}/${_e}")
  endif()
endforeach()

foreach(_familia ${_familias})
  string(TOLOWER "${_familia}" _prefixo)
  set(_pasta "${DESTINO}/${_familia}")
  file(MAKE_DIRECTORY "${_pasta}")
  # The family's main package: its files straight in the family folder.
  file(GLOB _arquivos "${ORIGEM}/${_prefixo}/*")
  file(COPY ${_arquivos} DESTINATION "${_pasta}")
  # Its other packages ("<family>_<package>") as sub-folders.
  file(GLOB _pacotes RELATIVE "${ORIGEM}" "${ORIGEM}/${_prefixo}_*")
  foreach(_pacote ${_pacotes})
    if(IS_DIRECTORY "${ORIGEM}/${_pacote}")
      file(COPY "${ORIGEM}/${_pacote}" DESTINATION "${_pasta}")
    endif()
  endforeach()
endforeach()

# Every package of the source belongs to one family.
file(GLOB _todos RELATIVE "${ORIGEM}" "${ORIGEM}/*")
foreach(_p ${_todos})
  if(NOT _p MATCHES "^(nfe|cte|mdfe)(_.*)?$")
    message(FATAL_ERROR "InstalarSchemas: pacote sem família: ${_p}")
  endif()
endforeach()
