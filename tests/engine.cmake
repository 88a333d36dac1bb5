brelvane_add_test(engine_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/test_engine.cpp
          ${CMAKE_CURRENT_LIST_DIR}/engine/test_perft.cpp
  LIBS brelvane_perft
  LABELS engine)
