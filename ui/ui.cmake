if(BRELVANE_GUI)
  # Icon lists and widget helpers, shared with the dialogs the window itself uses.
  add_library(brelvane_icons STATIC
    ${CMAKE_CURRENT_LIST_DIR}/uIconList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uIconList.h
    ${CMAKE_CURRENT_LIST_DIR}/uWidgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uWidgets.h
    ${CMAKE_CURRENT_LIST_DIR}/uWindowFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uWindowFit.h)
  target_include_directories(brelvane_icons PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(brelvane_icons PUBLIC brelvane_resources Qt6::Widgets Qt6::Svg)

  # The logging categories and the bridge from the libraries without Qt.
  add_library(brelvane_logging STATIC
    ${CMAKE_CURRENT_LIST_DIR}/uLogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uLogging.h)
  target_include_directories(brelvane_logging PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(brelvane_logging PUBLIC brelvane_platform_log Qt6::Core)

  add_library(brelvane_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/uApplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uApplication.h
    ${CMAKE_CURRENT_LIST_DIR}/uBoardWidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uBoardWidget.h
    ${CMAKE_CURRENT_LIST_DIR}/uBoardAccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uBoardAccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/uBoxes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uButtonBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uButtonBar.h
    ${CMAKE_CURRENT_LIST_DIR}/uBoxes.h
    ${CMAKE_CURRENT_LIST_DIR}/uCommandLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uCommandLine.h
    ${CMAKE_CURRENT_LIST_DIR}/uCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uDonationPrompt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uDonationPrompt.h
    ${CMAKE_CURRENT_LIST_DIR}/uGameFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uGameFiles.h
    ${CMAKE_CURRENT_LIST_DIR}/uHelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uHelp.h
    ${CMAKE_CURRENT_LIST_DIR}/uAnalysisWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uAnalysisWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/uMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uMainAnalysis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uMain.h
    ${CMAKE_CURRENT_LIST_DIR}/uMoveList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uToolWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uToolWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/uMoveList.h
    ${CMAKE_CURRENT_LIST_DIR}/uQtTranslations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uQtTranslations.h
    ${CMAKE_CURRENT_LIST_DIR}/uSoundPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uSoundPlayer.h
    ${CMAKE_CURRENT_LIST_DIR}/uStatisticsWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uStatisticsWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/uStatusText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uStatusText.h
    ${CMAKE_CURRENT_LIST_DIR}/uTablesProgress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uTablesProgress.h
    ${CMAKE_CURRENT_LIST_DIR}/uThinkingBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uThinkingBar.h
    ${CMAKE_CURRENT_LIST_DIR}/uWindowAccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uWindowAccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/uWindowState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uWindowState.h)
  target_include_directories(brelvane_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(brelvane_ui PRIVATE
    BRELVANE_DONATION_URL="${BRELVANE_DONATION_URL}"
    BRELVANE_APP_ID="${BRELVANE_APP_ID}")
  target_link_libraries(brelvane_ui PUBLIC
    brelvane_engine brelvane_ai brelvane_game brelvane_settings brelvane_settings_dialog brelvane_icons
    brelvane_about brelvane_logging brelvane_platform_system
    Qt6::Widgets Qt6::Svg Qt6::Multimedia)
  # The sounds' resources go straight into each program that links the window.
  target_sources(brelvane_ui INTERFACE $<TARGET_OBJECTS:brelvane_sounds>)

  add_executable(Brelvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
  target_link_libraries(Brelvane PRIVATE brelvane_ui brelvane_startup)
  brelvane_add_version_record(Brelvane PRODUCT_VERSION ${BRELVANE_PRODUCT_VERSION})
  # Every relocation resolved at start, then the table made read-only.
  target_link_options(Brelvane PRIVATE -Wl,-z,relro,-z,now)
  install(TARGETS Brelvane RUNTIME DESTINATION bin)
endif()
