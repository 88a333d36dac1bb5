# The turn flow, the notation and the background search, without a window.
brelvane_add_test(game_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/game/test_analysis.cpp
          ${CMAKE_CURRENT_LIST_DIR}/game/test_controller.cpp
          ${CMAKE_CURRENT_LIST_DIR}/game/test_match.cpp
          ${CMAKE_CURRENT_LIST_DIR}/game/test_notation.cpp
          ${CMAKE_CURRENT_LIST_DIR}/game/test_search_task.cpp
          ${CMAKE_CURRENT_LIST_DIR}/game/test_sound_cues.cpp
  LIBS brelvane_game
  LABELS game)
target_include_directories(game_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/log)
