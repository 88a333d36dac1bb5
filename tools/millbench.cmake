add_executable(millbench ${CMAKE_CURRENT_LIST_DIR}/millbench.cpp)
target_link_libraries(millbench PRIVATE brelvane_perft brelvane_ai)
target_compile_definitions(millbench
  PRIVATE BRELVANE_BENCH_POSITIONS="${CMAKE_SOURCE_DIR}/bench/positions.txt")
