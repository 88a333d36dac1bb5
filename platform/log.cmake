# Log lines of the libraries without a toolkit, handed to the sink the program
# installs, and the result of what can fail on the disk or the network.
add_library(brelvane_platform_log STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uLog.h
  ${CMAKE_CURRENT_LIST_DIR}/uResult.h)
target_include_directories(brelvane_platform_log PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(brelvane_platform_log PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
brelvane_forbid_qt(brelvane_platform_log)
