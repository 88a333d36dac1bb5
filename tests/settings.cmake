brelvane_add_test(registry_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings/RegistryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/RegistryConcurrencyTest.cpp
  LIBS brelvane_platform_registry
  LABELS settings)
brelvane_add_test(settings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings/GameSettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/LocalizationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/MasterOptionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/SoundOptionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/StatisticsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/StoreLogTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings/WindowOptionsTest.cpp
  LIBS brelvane_settings brelvane_ai brelvane_platform_log
  LABELS settings)
foreach(_target registry_tests settings_tests)
  target_include_directories(${_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings
    ${CMAKE_CURRENT_LIST_DIR}/log)
  set_target_properties(${_target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endforeach()
