# The installed tree and the Debian package, checked with the desktop's and
# Debian's own tools, then the package installed and its program started.
# Only in the normal build: the sanitizer build has no window.
if(BRELVANE_GUI AND NOT BRELVANE_SANITIZE)
  if(BRELVANE_ONLINE)
    set(_online 1)
  else()
    set(_online 0)
  endif()
  set(_scripts ${CMAKE_CURRENT_LIST_DIR}/package)
  set(_package_dir ${CMAKE_CURRENT_BINARY_DIR}/package)

  add_test(NAME desktop_install_tree
    COMMAND ${_scripts}/check_install_tree.sh ${CMAKE_BINARY_DIR} ${BRELVANE_APP_ID}
            ${BRELVANE_VERSION})

  # A package of its own, beside the one `make package` leaves in the build.
  add_test(NAME package_build
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
            -G DEB -B ${_package_dir})
  add_test(NAME package_contents
    COMMAND ${_scripts}/check_package.sh ${_package_dir} ${BRELVANE_APP_ID}
            ${BRELVANE_VERSION} ${_online})
  add_test(NAME package_install_and_run
    COMMAND ${_scripts}/install_and_run.sh ${_package_dir} ${BRELVANE_VERSION} ${_online}
            ${BRELVANE_APP_ID})

  set_tests_properties(desktop_install_tree package_build package_contents
                       package_install_and_run PROPERTIES LABELS package)
  set_tests_properties(package_build PROPERTIES FIXTURES_SETUP brelvane_package)
  set_tests_properties(package_contents package_install_and_run PROPERTIES
    FIXTURES_REQUIRED brelvane_package)
  # Not root, or no network namespace: the package is checked but not run.
  set_tests_properties(package_install_and_run PROPERTIES SKIP_RETURN_CODE 77)
endif()
