if(BRELVANE_GUI)
  add_executable(brelvane_bench_render ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp)
  target_link_libraries(brelvane_bench_render PRIVATE brelvane_ui benchmark::benchmark)
endif()
