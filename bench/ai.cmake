add_executable(brelvane_bench_ai ${CMAKE_CURRENT_LIST_DIR}/ai/ai_bench.cpp)
target_link_libraries(brelvane_bench_ai PRIVATE brelvane_ai benchmark::benchmark_main)
