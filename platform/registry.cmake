add_library(brelvane_platform_registry STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uRegistry.h)
target_include_directories(brelvane_platform_registry PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(brelvane_platform_registry PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(brelvane_platform_registry PRIVATE brelvane_platform_text brelvane_platform_log)
