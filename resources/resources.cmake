if(BRELVANE_GUI)
  # An OBJECT library puts the compiled resource data straight into every
  # target that links it, so its static initialiser registers the files
  # without a Q_INIT_RESOURCE call. Link it directly into the executable: taken
  # in only through a static library, the linker may drop the unused object.
  add_library(brelvane_resources OBJECT ${CMAKE_CURRENT_LIST_DIR}/brelvane.qrc)
  set_target_properties(brelvane_resources PROPERTIES AUTORCC ON)
  target_link_libraries(brelvane_resources PUBLIC Qt6::Core)
endif()
