# The About dialog; its file work (brelvane_about_core) stays in update/.
if(BRELVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS DBus)
  add_library(brelvane_about STATIC
    ${CMAKE_CURRENT_LIST_DIR}/about/uAbout102.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about/uAbout102.h)
  target_include_directories(brelvane_about PUBLIC ${CMAKE_CURRENT_LIST_DIR}/about)
  target_compile_definitions(brelvane_about PRIVATE
    BRELVANE_SERVER_URL="${BRELVANE_SERVER_URL}"
    BRELVANE_DONATION_URL="${BRELVANE_DONATION_URL}"
    BRELVANE_ONLINE=$<IF:$<BOOL:${BRELVANE_ONLINE}>,1,0>)
  # The application object (title, error box) lives in brelvane_ui, which in
  # turn opens this dialog: the two static libraries of ui/ depend on each other.
  target_link_libraries(brelvane_about
    PUBLIC brelvane_about_core brelvane_update brelvane_icons Qt6::Widgets
    PRIVATE brelvane_ui Qt6::Svg Qt6::DBus)
endif()
