# Fails the configuration when one of the given targets reaches Qt through
# its link libraries: the rules engine and the computer player stay toolkit-free.
function(_brelvane_collect_links target out)
  set(seen ${${out}})
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib AND NOT lib MATCHES "-NOTFOUND$" AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      set(${out} ${seen})
      _brelvane_collect_links(${lib} ${out})
      set(seen ${${out}})
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(brelvane_forbid_qt)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(all "")
    _brelvane_collect_links(${target} all)
    foreach(lib IN LISTS all)
      if(lib MATCHES "Qt")
        message(FATAL_ERROR "${target} must not link Qt, but reaches ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Adds a GoogleTest executable and registers it with CTest.
function(brelvane_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# Includes every *.cmake fragment of the current directory, in name order, so
# that each part of a directory can declare its own targets in its own file.
macro(brelvane_include_fragments)
  file(GLOB _fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _fragments)
  foreach(_fragment IN LISTS _fragments)
    include(${_fragment})
  endforeach()
endmacro()

# A short libFuzzer run as a test: the fuzz target built by clang with its own
# sanitizers (so only in the normal build), seeded from a folder of inputs.
find_program(BRELVANE_CLANGXX NAMES clang++ clang++-14)
function(brelvane_add_fuzz_test name)
  cmake_parse_arguments(ARG "" "SEEDS;MAX_LEN;LABEL;COMMENT" "SOURCES;INCLUDES" ${ARGN})
  if(NOT BRELVANE_CLANGXX OR BRELVANE_SANITIZE OR BRELVANE_TSAN)
    return()
  endif()
  set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  list(TRANSFORM ARG_INCLUDES PREPEND -I)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${BRELVANE_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            ${ARG_INCLUDES} ${ARG_SOURCES} -o ${bin}
    DEPENDS ${ARG_SOURCES}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${bin})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            ${bin} -max_total_time=5 -max_len=${ARG_MAX_LEN} -timeout=10 ${corpus} ${ARG_SEEDS})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL})
endfunction()
