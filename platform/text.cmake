# UTF-8 and UTF-16 conversions shared by the store, the descriptor and the usage event.
add_library(brelvane_platform_text STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uUnicode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uUnicode.h)
target_include_directories(brelvane_platform_text PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(brelvane_platform_text PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
