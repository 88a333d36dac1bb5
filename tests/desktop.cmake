# The program as a desktop sees it: its id and icon, Qt's own texts in its
# language, and labels that read under a light and a dark palette. Then the
# About dialog as built with BRELVANE_ONLINE off, compiled into a program of
# its own: an object given to the linker wins over the library's copy.
if(BRELVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(desktop_tests
    ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/IdentityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/PaletteContrastTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/QtTranslationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/TerminationTest.cpp)
  target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui)
  target_link_libraries(desktop_tests PRIVATE brelvane_ui Qt6::Test GTest::gtest)
  target_compile_definitions(desktop_tests PRIVATE
    BRELVANE_APP_ID="${BRELVANE_APP_ID}"
    BRELVANE_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
  # The About dialog reads the running program's version record.
  brelvane_add_version_record(desktop_tests)

  add_executable(about_offline_tests
    ${CMAKE_CURRENT_LIST_DIR}/ui/ui_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/AboutOfflineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about/LocalServer.h
    ${PROJECT_SOURCE_DIR}/ui/about/uAbout102.cpp)
  target_include_directories(about_offline_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui ${CMAKE_CURRENT_LIST_DIR}/about)
  target_link_libraries(about_offline_tests PRIVATE
    brelvane_ui brelvane_about Qt6::Svg Qt6::DBus Qt6::Test GTest::gtest)
  target_compile_definitions(about_offline_tests PRIVATE
    BRELVANE_ONLINE=0
    BRELVANE_SERVER_URL="http://127.0.0.1:9"
    BRELVANE_DONATION_URL="${BRELVANE_DONATION_URL}")
  brelvane_add_version_record(about_offline_tests)

  # For screenshots.sh, not run by CTest.
  add_executable(brelvane_palette_preview ${CMAKE_CURRENT_LIST_DIR}/desktop/PalettePreview.cpp)
  target_link_libraries(brelvane_palette_preview PRIVATE brelvane_ui)
  brelvane_add_version_record(brelvane_palette_preview)

  include(GoogleTest)
  foreach(_target desktop_tests about_offline_tests)
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "ui" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endif()

# The program through AT-SPI, as a screen reader meets it: a private D-Bus
# session, an X server of its own and python3-pyatspi as the client.
if(BRELVANE_GUI AND NOT BRELVANE_SANITIZE)
  add_test(NAME desktop_atspi
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop/atspi_test.sh $<TARGET_FILE:Brelvane>)
  set_tests_properties(desktop_atspi PROPERTIES LABELS "ui" TIMEOUT 200)
endif()
