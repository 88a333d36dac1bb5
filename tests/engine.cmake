brelvane_add_test(engine_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/test_engine.cpp
          ${CMAKE_CURRENT_LIST_DIR}/engine/test_perft.cpp
  LIBS brelvane_perft
  LABELS engine)

# A short libFuzzer run of position text and random legal play. Built with
# clang's own sanitizers, so only in the normal build.
find_program(BRELVANE_CLANGXX NAMES clang++ clang++-14)
if(BRELVANE_CLANGXX AND NOT BRELVANE_SANITIZE)
  set(_engine_fuzz_sources
    ${CMAKE_CURRENT_LIST_DIR}/engine/fuzz_engine.cpp
    ${PROJECT_SOURCE_DIR}/engine/uEngine.cpp)
  set(_engine_fuzz_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/engine_fuzz)
  add_custom_command(OUTPUT ${_engine_fuzz_bin}
    COMMAND ${BRELVANE_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -I${PROJECT_SOURCE_DIR}/engine ${_engine_fuzz_sources} -o ${_engine_fuzz_bin}
    DEPENDS ${_engine_fuzz_sources}
    COMMENT "Building the engine's fuzz target"
    VERBATIM)
  add_custom_target(engine_fuzz ALL DEPENDS ${_engine_fuzz_bin})
  set(_engine_fuzz_corpus ${CMAKE_CURRENT_BINARY_DIR}/engine_fuzz_corpus)
  add_test(NAME engine_fuzz
    COMMAND ${_engine_fuzz_bin} -max_total_time=5 -max_len=512 -timeout=10
            ${_engine_fuzz_corpus} ${CMAKE_CURRENT_LIST_DIR}/engine/fuzz_seeds)
  set_tests_properties(engine_fuzz PROPERTIES LABELS engine)
  file(MAKE_DIRECTORY ${_engine_fuzz_corpus})
endif()
