# Tests of versions, the update descriptor, downloads and the start-up self-update.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(BRELVANE_OPENSSL_TOOL openssl REQUIRED)
find_program(BRELVANE_GCAB_TOOL gcab REQUIRED)

# Stand-ins for the program: the running copy, the published newer build, and
# a build without a version record.
set(_update_probe_src ${CMAKE_CURRENT_LIST_DIR}/update/update_probe.cpp)
foreach(_probe old new bare)
  add_executable(brelvane_update_probe_${_probe} ${_update_probe_src})
  target_link_libraries(brelvane_update_probe_${_probe} PRIVATE brelvane_update)
endforeach()
brelvane_add_version_record(brelvane_update_probe_old VERSION 1.0.0.1)
brelvane_add_version_record(brelvane_update_probe_new VERSION 9.0.0.1)

brelvane_add_test(update_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/update/TestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_autoupdate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_crypto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_descriptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_net.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_package_owner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_unicode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_version.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update/test_version_record.cpp
  LIBS brelvane_update brelvane_platform_text brelvane_platform_log
  LABELS update)
target_include_directories(update_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/log)
brelvane_add_version_record(update_tests VERSION 3.4.5.6)
add_dependencies(update_tests
  brelvane_update_probe_old brelvane_update_probe_new brelvane_update_probe_bare)
target_compile_definitions(update_tests PRIVATE
  TEST_PYTHON="${Python3_EXECUTABLE}"
  TEST_OPENSSL="${BRELVANE_OPENSSL_TOOL}"
  TEST_GCAB="${BRELVANE_GCAB_TOOL}"
  TEST_SERVER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/update/test_server.py"
  TEST_SIGN_SCRIPT="${PROJECT_SOURCE_DIR}/tools/sign_package.sh"
  TEST_PROBE_OLD="$<TARGET_FILE:brelvane_update_probe_old>"
  TEST_PROBE_NEW="$<TARGET_FILE:brelvane_update_probe_new>"
  TEST_PROBE_BARE="$<TARGET_FILE:brelvane_update_probe_bare>")

# The parsers of untrusted bytes.
brelvane_add_fuzz_test(update_fuzz
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/update/fuzz_update.cpp
    ${PROJECT_SOURCE_DIR}/update/uDescriptor.cpp
    ${PROJECT_SOURCE_DIR}/update/uVersion.cpp
    ${PROJECT_SOURCE_DIR}/platform/uLog.cpp
    ${PROJECT_SOURCE_DIR}/platform/uSystem.cpp
    ${PROJECT_SOURCE_DIR}/platform/uUnicode.cpp
    ${PROJECT_SOURCE_DIR}/platform/uVersionRecord.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/update ${PROJECT_SOURCE_DIR}/platform
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/update/fuzz_seeds
  MAX_LEN 4096
  LABEL update
  COMMENT "Building the update parsers' fuzz target")
