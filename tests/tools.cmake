# The scripts that measure the levels' strength, on made-up tournament tables,
# and the program's table of ratings against the tournament's results.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME level_ratings_script
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tools/test_level_ratings.py)
set_tests_properties(level_ratings_script PROPERTIES LABELS tools)
