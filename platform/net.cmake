# HTTP(S) downloads and POST requests.
find_package(CURL REQUIRED)
add_library(brelvane_platform_net STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uNet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uNet.h)
target_include_directories(brelvane_platform_net PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_platform_net PRIVATE CURL::libcurl)
