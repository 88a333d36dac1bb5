if(BRELVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(settings_dialog_tests
    ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_dialog/dialog_test_support.h
    ${CMAKE_CURRENT_LIST_DIR}/settings_dialog/test_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_dialog/test_settings_button.cpp)
  target_include_directories(settings_dialog_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui)
  target_link_libraries(settings_dialog_tests PRIVATE brelvane_ui Qt6::Test GTest::gtest)
  include(GoogleTest)
  gtest_discover_tests(settings_dialog_tests DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "ui" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
