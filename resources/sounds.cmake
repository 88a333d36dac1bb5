if(BRELVANE_GUI)
  # The game's sounds, synthesised at build time by our own generator and
  # compiled in under :/sounds/NAME.wav.
  add_executable(brelvane_soundgen ${CMAKE_CURRENT_LIST_DIR}/sounds/SoundGen.cpp)
  set_target_properties(brelvane_soundgen PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  set(_sound_dir ${CMAKE_CURRENT_BINARY_DIR}/sounds)
  set(_sound_files)
  foreach(_name place move fly mill remove won lost drawn tick)
    list(APPEND _sound_files ${_sound_dir}/${_name}.wav)
  endforeach()
  add_custom_command(OUTPUT ${_sound_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_sound_dir}
    COMMAND brelvane_soundgen ${_sound_dir}
    DEPENDS brelvane_soundgen
    COMMENT "Synthesising the game's sounds")
  add_library(brelvane_sounds OBJECT)
  qt_add_resources(brelvane_sounds "brelvane_sounds" PREFIX "/sounds" BASE ${_sound_dir}
    FILES ${_sound_files})
  target_link_libraries(brelvane_sounds PUBLIC Qt6::Core)
endif()
