# Read-only memory mapping of files (the endgame tables), and the lock and
# thread priority of their generation.
add_library(brelvane_platform_mapped STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uFileLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uFileLock.h
  ${CMAKE_CURRENT_LIST_DIR}/uMappedFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uMappedFile.h)
target_include_directories(brelvane_platform_mapped PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(brelvane_platform_mapped PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
