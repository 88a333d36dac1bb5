# Operating-system services and the executables' version record.
add_library(brelvane_platform_system STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/uSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/uVersionRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uVersionRecord.h)
target_include_directories(brelvane_platform_system PUBLIC ${CMAKE_CURRENT_LIST_DIR})
find_package(Threads REQUIRED)
target_link_libraries(brelvane_platform_system PUBLIC Threads::Threads PRIVATE brelvane_platform_log)

set_property(GLOBAL PROPERTY BRELVANE_VERSION_RECORD_TEMPLATE
  ${CMAKE_CURRENT_LIST_DIR}/version_record.cpp.in)

# Turns "a.b.c.d" into the two double words of a version (most, least significant).
function(_brelvane_version_words version out_ms out_ls)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "Version '${version}' is not four numbers joined by full stops")
  endif()
  foreach(i 1 2 3 4)
    if(CMAKE_MATCH_${i} GREATER 65535)
      message(FATAL_ERROR "Version '${version}': every part must be 65535 or less")
    endif()
  endforeach()
  math(EXPR ms "(${CMAKE_MATCH_1} << 16) | ${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR ls "(${CMAKE_MATCH_3} << 16) | ${CMAKE_MATCH_4}" OUTPUT_FORMAT HEXADECIMAL)
  set(${out_ms} ${ms} PARENT_SCOPE)
  set(${out_ls} ${ls} PARENT_SCOPE)
endfunction()

# brelvane_add_version_record(target [VERSION a.b.c.d] [PRODUCT_VERSION a.b.c.d])
# Gives an executable its version record: the file version (default
# BRELVANE_VERSION), the product version (default 1.0.0.0), and "Brelvane" as
# description and product name.
function(brelvane_add_version_record target)
  cmake_parse_arguments(ARG "" "VERSION;PRODUCT_VERSION" "" ${ARGN})
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${BRELVANE_VERSION})
  endif()
  if(NOT ARG_PRODUCT_VERSION)
    set(ARG_PRODUCT_VERSION 1.0.0.0)
  endif()
  _brelvane_version_words(${ARG_VERSION} BRELVANE_VR_FILE_MS BRELVANE_VR_FILE_LS)
  _brelvane_version_words(${ARG_PRODUCT_VERSION} BRELVANE_VR_PRODUCT_MS BRELVANE_VR_PRODUCT_LS)
  set(BRELVANE_VR_TARGET ${target})
  set(BRELVANE_VR_DESCRIPTION "Brelvane")
  set(BRELVANE_VR_PRODUCT_NAME "Brelvane")
  get_property(template GLOBAL PROPERTY BRELVANE_VERSION_RECORD_TEMPLATE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/version_record/${target}.cpp)
  configure_file(${template} ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
