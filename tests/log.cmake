# The log callback of the libraries without Qt.
brelvane_add_test(log_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log/LogTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/log/LogCapture.h
  LIBS brelvane_platform_log Threads::Threads
  LABELS log)
target_include_directories(log_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/log)
set_target_properties(log_tests PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
