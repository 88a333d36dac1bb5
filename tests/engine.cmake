brelvane_add_test(engine_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/test_engine.cpp
          ${CMAKE_CURRENT_LIST_DIR}/engine/test_perft.cpp
  LIBS brelvane_perft
  LABELS engine)

# Position text and random legal play.
brelvane_add_fuzz_test(engine_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/fuzz_engine.cpp ${PROJECT_SOURCE_DIR}/engine/uEngine.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/engine
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/engine/fuzz_seeds
  MAX_LEN 512
  LABEL engine
  COMMENT "Building the engine's fuzz target")
