add_library(brelvane_ai STATIC ${CMAKE_CURRENT_LIST_DIR}/uAI.cpp ${CMAKE_CURRENT_LIST_DIR}/uAI.h)
target_include_directories(brelvane_ai PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_ai PUBLIC brelvane_engine)
