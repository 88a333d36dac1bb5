add_executable(millbench ${CMAKE_CURRENT_LIST_DIR}/millbench.cpp)
target_link_libraries(millbench PRIVATE brelvane_engine)
