# Versions, the update descriptor and the start-up self-update.
add_library(brelvane_update STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uAutoUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uAutoUpdate.h
  ${CMAKE_CURRENT_LIST_DIR}/uDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uDescriptor.h
  ${CMAKE_CURRENT_LIST_DIR}/uSha256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSha256.h
  ${CMAKE_CURRENT_LIST_DIR}/uStartupTasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uStartupTasks.h
  ${CMAKE_CURRENT_LIST_DIR}/uVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uVersion.h)
target_include_directories(brelvane_update PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_update PUBLIC brelvane_platform_system brelvane_platform_net brelvane_analytics)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/uStartupTasks.cpp PROPERTIES
  COMPILE_DEFINITIONS "BRELVANE_SERVER_URL=\"${BRELVANE_SERVER_URL}\"")
brelvane_forbid_qt(brelvane_update)
