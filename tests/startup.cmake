# The start-up tasks as each build makes them: with BRELVANE_ONLINE on they ask
# the maker's server and send the usage event, off they do neither. Each test
# program compiles its own copy of the tasks, so both are checked in every build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(_online 1 0)
  if(_online)
    set(_name startup_tests)
  else()
    set(_name startup_offline_tests)
  endif()
  brelvane_add_test(${_name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup/StartupTasksTest.cpp
            ${PROJECT_SOURCE_DIR}/update/uStartupTasks.cpp
    LIBS brelvane_update brelvane_analytics
    LABELS update)
  target_include_directories(${_name} PRIVATE ${PROJECT_SOURCE_DIR}/update)
  # The built-in server is a closed local port: the tests point the tasks at
  # their own server, and a slip must not reach the real one.
  target_compile_definitions(${_name} PRIVATE
    BRELVANE_ONLINE=${_online}
    BRELVANE_SERVER_URL="http://127.0.0.1:9"
    TEST_PYTHON="${Python3_EXECUTABLE}"
    TEST_RECORD_SERVER="${CMAKE_CURRENT_LIST_DIR}/startup/record_server.py")
  set_target_properties(${_name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endforeach()
