# Known folders and the About dialog's file work: no toolkit, so they build
# and are tested in the sanitizer build as well.
add_library(brelvane_about_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ShellKnownPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellKnownPath.h
  ${CMAKE_CURRENT_LIST_DIR}/uAboutFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uAboutFiles.h)
target_include_directories(brelvane_about_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_about_core PUBLIC brelvane_platform_system brelvane_platform_net
  PRIVATE brelvane_platform_log)
set_target_properties(brelvane_about_core PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
brelvane_forbid_qt(brelvane_about_core)

if(BRELVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS DBus)
  add_library(brelvane_about STATIC
    ${CMAKE_CURRENT_LIST_DIR}/uAbout102.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uAbout102.h)
  target_include_directories(brelvane_about PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(brelvane_about PRIVATE
    BRELVANE_SERVER_URL="${BRELVANE_SERVER_URL}"
    BRELVANE_DONATION_URL="${BRELVANE_DONATION_URL}"
    BRELVANE_ONLINE=$<IF:$<BOOL:${BRELVANE_ONLINE}>,1,0>)
  # The application object (title, error box) lives in brelvane_ui, which in
  # turn opens this dialog: the two static libraries depend on each other.
  target_link_libraries(brelvane_about
    PUBLIC brelvane_about_core brelvane_update brelvane_icons Qt6::Widgets
    PRIVATE brelvane_ui Qt6::Svg Qt6::DBus)
endif()
