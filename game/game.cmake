# The turn flow, the notation and the background search: no Qt, shared by the
# window, the tools and the tests.
add_library(brelvane_game STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uAnalysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uAnalysis.h
  ${CMAKE_CURRENT_LIST_DIR}/uGameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uGameController.h
  ${CMAKE_CURRENT_LIST_DIR}/uMatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uMatch.h
  ${CMAKE_CURRENT_LIST_DIR}/uNotation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uNotation.h
  ${CMAKE_CURRENT_LIST_DIR}/uSearchTask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSoundCues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSoundCues.h
  ${CMAKE_CURRENT_LIST_DIR}/uSearchTask.h)
target_include_directories(brelvane_game PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_game PUBLIC brelvane_ai brelvane_engine brelvane_platform_log
  Threads::Threads)
