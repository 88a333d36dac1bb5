# The program's logging categories and the bridge into them from the
# libraries without Qt, in-process and as a child process sees them.
if(BRELVANE_GUI)
  add_executable(logging_probe ${CMAKE_CURRENT_LIST_DIR}/logging/LoggingProbe.cpp)
  target_link_libraries(logging_probe PRIVATE brelvane_logging)
  brelvane_add_test(logging_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/logging/LoggingTest.cpp
    LIBS brelvane_logging Threads::Threads
    LABELS ui)
  add_dependencies(logging_tests logging_probe)
  target_compile_definitions(logging_tests PRIVATE LOGGING_PROBE="$<TARGET_FILE:logging_probe>")
endif()
