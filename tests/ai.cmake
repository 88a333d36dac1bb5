brelvane_add_test(brelvane_ai_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ai/ai_config_eval_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ai/ai_master_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ai/ai_search_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ai/ai_threads_test.cpp
  LIBS brelvane_ai
  LABELS ai)
target_include_directories(brelvane_ai_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ai)
target_compile_definitions(brelvane_ai_tests PRIVATE
  BRELVANE_TEST_POSITIONS="${PROJECT_SOURCE_DIR}/bench/positions.txt")

# The node total of the benchmark suite is the search's signature: any change
# to generation order, cut-offs or evaluation moves it. Too slow for the
# sanitizer build, where the reference positions above still pin the search.
if(NOT BRELVANE_SANITIZE AND TARGET millbench)
  add_test(NAME millbench_bench_signature COMMAND millbench bench)
  set_tests_properties(millbench_bench_signature PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION "Nodes searched: 33422424\n")
endif()

if(TARGET millbench)
  add_test(NAME millbench_search_output
    COMMAND millbench search "WW..........W...BB....B. w 6 6" --seed 4)
  set_tests_properties(millbench_search_output PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION "^depth 4\nscore -14\nnodes 30233\nties -1,2,16 -1,2,22\nmove -1,2,16\n")
  add_test(NAME millbench_search_rejects_pending_removal
    COMMAND millbench search "WWW.....BB.B............ w 5 6 r")
  set_tests_properties(millbench_search_rejects_pending_removal PROPERTIES
    LABELS ai WILL_FAIL TRUE)
endif()

if(TARGET millbench)
  add_test(NAME millbench_selfplay_short
    COMMAND millbench selfplay --games 3 --white 3 --black 1 --budget 20 --seed 5 --max-turns 150)
  set_tests_properties(millbench_selfplay_short PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION "^white [0-9]+ black [0-9]+ unfinished [0-9]+\n$")
  # With the draw rules the draws are told apart from the unfinished games.
  add_test(NAME millbench_selfplay_draw_rules
    COMMAND millbench selfplay --games 3 --white 6 --black 6 --budget 20 --seed 5 --max-turns 400
            --draw-rules)
  set_tests_properties(millbench_selfplay_draw_rules PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION
      "^draws: repetition [0-9]+, no removal [0-9]+\nwhite [0-9]+ black [0-9]+ draw [0-9]+ unfinished [0-9]+\n$")
endif()

# The Master from the tool: its turn on the move line, with or without tables,
# and as a side of self-play.
if(TARGET millbench)
  add_test(NAME millbench_search_master
    COMMAND millbench search "......B....B..W.B.WW.W.. w 0 0" --master --depth 3
            --tables ${CMAKE_CURRENT_BINARY_DIR}/no-tables)
  set_tests_properties(millbench_search_master PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION "depth 3\nscore 99999\nnodes [0-9]+\nmove 21,20,6\nnps [0-9]+\n")
  add_test(NAME millbench_selfplay_master
    COMMAND millbench selfplay --games 2 --white master --black 3 --budget 20 --max-turns 80
            --tables ${CMAKE_CURRENT_BINARY_DIR}/no-tables)
  set_tests_properties(millbench_selfplay_master PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION "white [0-9]+ black [0-9]+ unfinished [0-9]+\n$")
endif()
