# The folders form layers; code may include headers of its own layer or of a
# lower one, never of a higher one. Folders of one layer must not include each
# other in a loop, and only ui/ may include Qt. tools/, bench/ and tests/ are
# not layered: they may use any folder.
#
# In a build: include this file and call brelvane_check_layers(<source root>).
# As a script: cmake -DROOT=<source root> -P BrelvaneLayers.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

set(BRELVANE_LAYERS
  "platform engine"
  "ai tables"
  "game"
  "settings update analytics"
  "ui")

# The rank of each layered folder, as variables _brelvane_rank_<folder>.
macro(_brelvane_layer_ranks)
  set(_rank 0)
  foreach(_layer IN LISTS BRELVANE_LAYERS)
    string(REPLACE " " ";" _folders "${_layer}")
    foreach(_folder IN LISTS _folders)
      set(_brelvane_rank_${_folder} ${_rank})
    endforeach()
    set(_brelvane_top_rank ${_rank})
    math(EXPR _rank "${_rank} + 1")
  endforeach()
endmacro()

# Appends to the list OUT one line per include that breaks the layers in the
# tree at ROOT.
function(brelvane_layer_violations ROOT OUT)
  _brelvane_layer_ranks()
  set(_all_folders "")
  foreach(_layer IN LISTS BRELVANE_LAYERS)
    string(REPLACE " " ";" _folders "${_layer}")
    list(APPEND _all_folders ${_folders})
  endforeach()

  # Includes name headers without their folder: find the folder of each name.
  set(_sources "")
  foreach(_folder IN LISTS _all_folders)
    file(GLOB_RECURSE _files RELATIVE ${ROOT}
      ${ROOT}/${_folder}/*.h ${ROOT}/${_folder}/*.hpp ${ROOT}/${_folder}/*.inc
      ${ROOT}/${_folder}/*.cpp ${ROOT}/${_folder}/*.in)
    list(APPEND _sources ${_files})
    foreach(_file IN LISTS _files)
      if(_file MATCHES "\\.(h|hpp|inc)$")
        get_filename_component(_name ${_file} NAME)
        if(DEFINED _brelvane_home_${_name} AND NOT _brelvane_home_${_name} STREQUAL _folder)
          list(APPEND ${OUT} "${_file}: the header name ${_name} is also in ${_brelvane_home_${_name}}/")
        endif()
        set(_brelvane_home_${_name} ${_folder})
      endif()
    endforeach()
  endforeach()

  set(_edges "")
  foreach(_file IN LISTS _sources)
    string(REGEX MATCH "^[^/]+" _folder ${_file})
    set(_rank ${_brelvane_rank_${_folder}})
    file(STRINGS ${ROOT}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "include[ \t]*<(Q[A-Za-z]*(/[A-Za-z]+)?)>" AND _rank LESS _brelvane_top_rank)
        list(APPEND ${OUT} "${_file}: includes <${CMAKE_MATCH_1}>, but only ui/ may use Qt")
        continue()
      endif()
      if(NOT _line MATCHES "include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      get_filename_component(_name "${CMAKE_MATCH_1}" NAME)
      if(NOT DEFINED _brelvane_home_${_name})
        continue()
      endif()
      set(_to ${_brelvane_home_${_name}})
      set(_to_rank ${_brelvane_rank_${_to}})
      if(_to_rank GREATER _rank)
        list(APPEND ${OUT} "${_file}: includes \"${_name}\" of ${_to}/, a higher layer than ${_folder}/")
      elseif(_to_rank EQUAL _rank AND NOT _to STREQUAL _folder)
        list(APPEND _edges "${_folder}>${_to}")
        set(_edge_file_${_folder}_${_to} "${_file} (\"${_name}\")")
      endif()
    endforeach()
  endforeach()

  # Folders of one layer: no loop, however long.
  list(REMOVE_DUPLICATES _edges)
  foreach(_edge IN LISTS _edges)
    string(REPLACE ">" ";" _pair ${_edge})
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    set(_reached ${_to})
    set(_frontier ${_to})
    while(_frontier)
      set(_next "")
      foreach(_node IN LISTS _frontier)
        foreach(_other IN LISTS _edges)
          if(_other MATCHES "^${_node}>(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST _reached)
            list(APPEND _reached ${CMAKE_MATCH_1})
            list(APPEND _next ${CMAKE_MATCH_1})
          endif()
        endforeach()
      endforeach()
      set(_frontier ${_next})
    endwhile()
    if(_from IN_LIST _reached)
      list(APPEND ${OUT}
        "${_edge_file_${_from}_${_to}}: ${_from}/ to ${_to}/ is part of a loop between folders of one layer")
    endif()
  endforeach()
  set(${OUT} ${${OUT}} PARENT_SCOPE)
endfunction()

function(brelvane_check_layers ROOT)
  set(_violations "")
  brelvane_layer_violations(${ROOT} _violations)
  if(_violations)
    list(JOIN _violations "\n  " _text)
    message(FATAL_ERROR "The folders do not form layers:\n  ${_text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ROOT)
    message(FATAL_ERROR "Give the tree to check: cmake -DROOT=<folder> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  brelvane_check_layers(${ROOT})
  message(STATUS "The folders of ${ROOT} form layers")
endif()
