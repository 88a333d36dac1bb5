add_library(brelvane_ai STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uAI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uAI.h
  ${CMAKE_CURRENT_LIST_DIR}/uAITuning.h
  ${CMAKE_CURRENT_LIST_DIR}/uComputer.h
  ${CMAKE_CURRENT_LIST_DIR}/uComputerPlayer.h
  ${CMAKE_CURRENT_LIST_DIR}/uLevelRatings.h
  ${CMAKE_CURRENT_LIST_DIR}/uMaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uMaster.h
  ${CMAKE_CURRENT_LIST_DIR}/uSearchBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSearchCore.h
  ${CMAKE_CURRENT_LIST_DIR}/uSearchCore.inc
  ${CMAKE_CURRENT_LIST_DIR}/uSearchPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uSearchPool.h)
target_include_directories(brelvane_ai PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brelvane_ai PUBLIC brelvane_engine brelvane_tables Threads::Threads)

# The hot loops a second time with POPCNT, chosen at run time where the
# processor has it; one build runs on every x86-64 processor.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  target_sources(brelvane_ai PRIVATE ${CMAKE_CURRENT_LIST_DIR}/uSearchPopcnt.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/uSearchPopcnt.cpp
    PROPERTIES COMPILE_OPTIONS "-mpopcnt")
  target_compile_definitions(brelvane_ai PRIVATE BRELVANE_SEARCH_POPCNT)
endif()
