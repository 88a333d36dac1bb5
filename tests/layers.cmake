# The layer check on the source tree, then on small made-up trees that each
# break one rule, so that the check is seen to catch it.
set(_layers_script ${PROJECT_SOURCE_DIR}/cmake/BrelvaneLayers.cmake)
set(_layers_trees ${CMAKE_CURRENT_LIST_DIR}/layers)
add_test(NAME layers_source_tree
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${_layers_script})
add_test(NAME layers_allowed_includes
  COMMAND ${CMAKE_COMMAND} -DROOT=${_layers_trees}/clean -P ${_layers_script})
set_tests_properties(layers_source_tree layers_allowed_includes PROPERTIES
  LABELS layers PASS_REGULAR_EXPRESSION "form layers\n" FAIL_REGULAR_EXPRESSION "do not form layers")

# Tree, then the line the check must print for it.
set(_layers_cases
  upward "engine/uRules.h: includes \"uPlayer.h\" of ai/, a higher layer than engine/"
  loop "analytics/uEvent.h \\(\"uStore.h\"\\): analytics/ to settings/ is part of a loop"
  qt "settings/uStore.cpp: includes <QtWidgets/QDialog>, but only ui/ may use Qt")
while(_layers_cases)
  list(POP_FRONT _layers_cases _tree _expected)
  add_test(NAME layers_catch_${_tree}
    COMMAND ${CMAKE_COMMAND} -DROOT=${_layers_trees}/${_tree} -P ${_layers_script})
  set_tests_properties(layers_catch_${_tree} PROPERTIES
    LABELS layers WILL_FAIL TRUE)
  add_test(NAME layers_names_${_tree}
    COMMAND ${CMAKE_COMMAND} -DROOT=${_layers_trees}/${_tree} -P ${_layers_script})
  set_tests_properties(layers_names_${_tree} PROPERTIES
    LABELS layers PASS_REGULAR_EXPRESSION "${_expected}")
endwhile()
