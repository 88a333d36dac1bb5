brelvane_add_test(brelvane_ai_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ai/ai_config_eval_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ai/ai_search_test.cpp
  LIBS brelvane_ai
  LABELS ai)
target_include_directories(brelvane_ai_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ai)

# The node total of the benchmark suite is the search's signature: any change
# to generation order, cut-offs or evaluation moves it. Too slow for the
# sanitizer build, where the reference positions above still pin the search.
if(NOT BRELVANE_SANITIZE AND TARGET millbench)
  add_test(NAME millbench_bench_signature COMMAND millbench bench)
  set_tests_properties(millbench_bench_signature PROPERTIES
    LABELS ai
    PASS_REGULAR_EXPRESSION "Nodes searched: 33422424\n")
endif()
