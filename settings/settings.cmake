add_library(brelvane_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uDrawRulesOption.h
  ${CMAKE_CURRENT_LIST_DIR}/uGameSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uGameSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/uLocalization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uLocalization.h
  ${CMAKE_CURRENT_LIST_DIR}/uMasterOption.h
  ${CMAKE_CURRENT_LIST_DIR}/uOptionFlag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uOptionFlag.h
  ${CMAKE_CURRENT_LIST_DIR}/uSoundOption.h
  ${CMAKE_CURRENT_LIST_DIR}/uStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uStatistics.h
  ${CMAKE_CURRENT_LIST_DIR}/uStoredGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uStoredGame.h
  ${CMAKE_CURRENT_LIST_DIR}/uWindowOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uWindowOptions.h)
target_include_directories(brelvane_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_settings PUBLIC brelvane_platform_registry PRIVATE brelvane_platform_log)
# The computer player's tuning is handed over whole, and its defaults are the
# settings' defaults.
target_link_libraries(brelvane_settings PUBLIC brelvane_ai)
brelvane_forbid_qt(brelvane_settings brelvane_platform_registry)
set_target_properties(brelvane_settings PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
