add_executable(millbench ${CMAKE_CURRENT_LIST_DIR}/millbench.cpp)
target_link_libraries(millbench PRIVATE brelvane_perft brelvane_ai brelvane_game brelvane_tables)
# The benchmark suite travels with the program.
add_custom_command(TARGET millbench POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/bench/positions.txt
          $<TARGET_FILE_DIR:millbench>/millbench-positions.txt
  VERBATIM)
