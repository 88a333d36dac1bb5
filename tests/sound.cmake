# The sound player under a real audio server (PulseAudio with a null sink).
if(BRELVANE_GUI AND NOT BRELVANE_SANITIZE)
  add_executable(sound_probe ${CMAKE_CURRENT_LIST_DIR}/sound/SoundProbe.cpp)
  target_link_libraries(sound_probe PRIVATE brelvane_ui)
  add_test(NAME sound_pulse_sink
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/sound/pulse_sink_test.sh $<TARGET_FILE:sound_probe>)
  set_tests_properties(sound_pulse_sink PROPERTIES LABELS "ui" TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
