# The start-up usage event.
find_package(CURL REQUIRED)
# libcurl's TLS here is OpenSSL: its exit handler must stay off while the event
# thread may still be sending (libssl-dev).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
add_library(brelvane_analytics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uAnalytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uAnalytics.h)
target_include_directories(brelvane_analytics PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_analytics
  PUBLIC brelvane_platform_registry brelvane_platform_net brelvane_platform_system
  PRIVATE brelvane_platform_text brelvane_platform_log CURL::libcurl OpenSSL::Crypto Threads::Threads)
target_compile_definitions(brelvane_analytics PRIVATE
  BRELVANE_ANALYTICS_URL="${BRELVANE_ANALYTICS_URL}")
set_target_properties(brelvane_analytics PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
brelvane_forbid_qt(brelvane_analytics)
