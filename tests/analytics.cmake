find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(BRELVANE_OPENSSL_PROGRAM openssl REQUIRED)

# Starts the usage event and leaves main at once, for the exit tests.
add_executable(analytics_exit_probe ${CMAKE_CURRENT_LIST_DIR}/analytics/ExitProbe.cpp)
target_link_libraries(analytics_exit_probe PRIVATE brelvane_analytics)

brelvane_add_test(analytics_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/analytics/AnalyticsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/analytics/AnalyticsServerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/analytics/AnalyticsFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/analytics/TestProcess.cpp
          ${CMAKE_CURRENT_LIST_DIR}/analytics/TestProcess.h
  LIBS brelvane_analytics brelvane_platform_log
  LABELS analytics)
target_include_directories(analytics_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/log)
add_dependencies(analytics_tests analytics_exit_probe)
target_compile_definitions(analytics_tests PRIVATE
  BRELVANE_PYTHON="${Python3_EXECUTABLE}"
  BRELVANE_OPENSSL="${BRELVANE_OPENSSL_PROGRAM}"
  BRELVANE_ANALYTICS_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/analytics"
  BRELVANE_EXIT_PROBE="$<TARGET_FILE:analytics_exit_probe>")
foreach(_target analytics_tests analytics_exit_probe)
  set_target_properties(${_target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endforeach()
