# Known folders and the About dialog's file work: no toolkit, so they build
# and are tested in the sanitizer build as well. The dialog itself is in ui/.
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

