# Versions, the update descriptor and the start-up self-update.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
add_library(brelvane_update STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uAutoUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uAutoUpdate.h
  ${CMAKE_CURRENT_LIST_DIR}/uCrypto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uCrypto.h
  ${CMAKE_CURRENT_LIST_DIR}/uDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uDescriptor.h
  ${CMAKE_CURRENT_LIST_DIR}/uPackageOwner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uPackageOwner.h
  ${CMAKE_CURRENT_LIST_DIR}/uVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uVersion.h)
target_include_directories(brelvane_update PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_update
  PUBLIC brelvane_platform_system brelvane_platform_net
  PRIVATE brelvane_platform_text brelvane_platform_log OpenSSL::Crypto)
target_compile_definitions(brelvane_update PRIVATE BRELVANE_UPDATE_KEY="${BRELVANE_UPDATE_KEY}")
brelvane_forbid_qt(brelvane_update)

# What the program entry runs before any window: the usage event, then the
# update check; nothing at all when built with BRELVANE_ONLINE off.
add_library(brelvane_startup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uStartupTasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uStartupTasks.h)
target_include_directories(brelvane_startup PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_startup PUBLIC brelvane_update brelvane_analytics)
target_compile_definitions(brelvane_startup PRIVATE
  BRELVANE_SERVER_URL="${BRELVANE_SERVER_URL}"
  BRELVANE_ONLINE=$<IF:$<BOOL:${BRELVANE_ONLINE}>,1,0>)
brelvane_forbid_qt(brelvane_startup)
