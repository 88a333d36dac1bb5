if(BRELVANE_GUI)
  brelvane_add_test(brelvane_resources_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources/IconResourcesTest.cpp
    LIBS brelvane_resources Qt6::Gui Qt6::Svg
    LABELS gui)
endif()
