brelvane_add_test(about_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/about/ShellKnownPathTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/about/AboutFilesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/about/LocalServer.h
  LIBS brelvane_about_core
  LABELS about)
set_target_properties(about_core_tests PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

if(BRELVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  # The dialog as the default build makes it (BRELVANE_ONLINE on), whatever
  # this build's choice; tests/desktop.cmake checks the other one.
  add_executable(about_tests
    ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about/AboutDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about/LocalServer.h
    ${PROJECT_SOURCE_DIR}/ui/about/uAbout102.cpp)
  target_include_directories(about_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui ${CMAKE_CURRENT_LIST_DIR}/about)
  target_link_libraries(about_tests PRIVATE
    brelvane_ui brelvane_about Qt6::Svg Qt6::DBus Qt6::Test GTest::gtest)
  # The dialog reads the running program's version record.
  brelvane_add_version_record(about_tests)
  target_compile_definitions(about_tests PRIVATE
    BRELVANE_ONLINE=1
    BRELVANE_SERVER_URL="${BRELVANE_SERVER_URL}"
    BRELVANE_DONATION_URL="${BRELVANE_DONATION_URL}")
  include(GoogleTest)
  gtest_discover_tests(about_tests DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "about" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
