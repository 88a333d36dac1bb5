if(BRELVANE_GUI)
  # The settings dialog; the main window links it, the settings logic stays toolkit-free.
  add_library(brelvane_settings_dialog STATIC
    ${CMAKE_CURRENT_LIST_DIR}/settings/uSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings/uSettings.h)
  target_include_directories(brelvane_settings_dialog PUBLIC ${CMAKE_CURRENT_LIST_DIR}/settings)
  target_link_libraries(brelvane_settings_dialog PUBLIC
    brelvane_settings brelvane_icons Qt6::Widgets)
  set_target_properties(brelvane_settings_dialog PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endif()
