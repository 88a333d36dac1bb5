if(BRELVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(ui_tests
    ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_support.h
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_render.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_tables_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_thinking.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_movelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_statistics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_analysis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_board_accessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/test_draws.cpp)
  # The accessibility tests switch Qt's accessibility on as a screen reader
  # would, which only Qt's platform interface offers.
  target_link_libraries(ui_tests PRIVATE brelvane_ui Qt6::Test Qt6::GuiPrivate GTest::gtest)
  # The window tests run on screens of their own (see ui_test_main.cpp).
  target_compile_definitions(ui_tests PRIVATE BRELVANE_TEST_SCREENS)
  include(GoogleTest)
  gtest_discover_tests(ui_tests DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "ui" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
