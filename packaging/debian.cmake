# The Debian package: `make package`, or `cpack -G DEB` in the Release build.
# Its version is BRELVANE_VERSION; the shared libraries it needs are found by
# dpkg-shlibdeps, and the programs it runs are added by hand.
if(BRELVANE_GUI)
  include(GNUInstallDirs)
  find_program(BRELVANE_GZIP gzip REQUIRED)

  set(BRELVANE_MAINTAINER "Korbisk <packages@brelvane.example>")

  # A YYYY-MM-DD date as a Debian changelog writes it ("Sat, 12 Dec 2026 12:00:00 +0000").
  function(_brelvane_changelog_date iso out)
    if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
      message(FATAL_ERROR "Release date '${iso}' is not YYYY-MM-DD")
    endif()
    set(y ${CMAKE_MATCH_1})
    math(EXPR m "1${CMAKE_MATCH_2} - 100")
    math(EXPR d "1${CMAKE_MATCH_3} - 100")
    # Day of the week by Sakamoto's method, 0 for Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR i "${m} - 1")
    list(GET offsets ${i} t)
    if(m LESS 3)
      math(EXPR y "${y} - 1")
    endif()
    math(EXPR w "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${t} + ${d}) % 7")
    set(days Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET days ${w} day)
    list(GET months ${i} month)
    set(${out} "${day}, ${CMAKE_MATCH_3} ${month} ${CMAKE_MATCH_1} 12:00:00 +0000" PARENT_SCOPE)
  endfunction()
  _brelvane_changelog_date(${BRELVANE_RELEASE_DATE} BRELVANE_RELEASE_DATE_RFC2822)

  # A package whose version has no Debian revision is native: its changelog
  # is changelog.gz, compressed without a time stamp.
  set(_doc_out ${CMAKE_CURRENT_BINARY_DIR})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${_doc_out}/changelog @ONLY)
  add_custom_command(OUTPUT ${_doc_out}/changelog.gz
    COMMAND ${BRELVANE_GZIP} -9nf -k ${_doc_out}/changelog
    DEPENDS ${_doc_out}/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(brelvane_package_docs ALL DEPENDS ${_doc_out}/changelog.gz)
  set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/brelvane)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${_doc_out}/changelog.gz
          DESTINATION ${_doc_dir})

  # The endgame tables, computed by our own generator with the build (some
  # 15 s on two cores) and shipped read-only: the installed program finds them
  # in share/brelvane/tables and has nothing to compute on first use. The
  # generator keeps files that are valid already; the touch dates them.
  set(_tables_out ${CMAKE_CURRENT_BINARY_DIR}/tables)
  set(_tables_files)
  foreach(_mover RANGE 3 5)
    foreach(_other RANGE 3 5)
      list(APPEND _tables_files ${_tables_out}/endgame-${_mover}-${_other}.tbl)
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${_tables_files}
    COMMAND $<TARGET_FILE:millbench> tables --generate --max 5 --threads 2 --dir ${_tables_out}
    COMMAND ${CMAKE_COMMAND} -E touch ${_tables_files}
    DEPENDS millbench
    COMMENT "Computing the endgame tables for the package"
    VERBATIM)
  add_custom_target(brelvane_package_tables ALL DEPENDS ${_tables_files})
  install(FILES ${_tables_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/brelvane/tables)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME brelvane)
  set(CPACK_PACKAGE_VERSION ${BRELVANE_VERSION})
  set(CPACK_PACKAGE_VENDOR Korbisk)
  set(CPACK_PACKAGE_CONTACT ${BRELVANE_MAINTAINER})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Nine Men's Morris against the computer or a friend")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Brelvane is the mill game, Nine Men's Morris, on a board drawn in
perspective with gliding pieces. Play against a strong, fast computer
player with ten strength levels, or against another person at the same
computer. A hint shows the move the computer would play; moves can be
taken back; the board's colours can be chosen, and the program speaks
French, English and German.]=])
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_DEBIAN_PACKAGE_SECTION non-free/games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRELVANE_SERVER_URL}/wiki/doku.php)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # xdg-open opens the web pages. The self-update expands cabinet archives
  # and, like the usage event, talks HTTPS.
  if(BRELVANE_ONLINE)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "cabextract, xdg-utils, ca-certificates")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
  endif()
  # Qt's own texts (Yes, No, the colour chooser) in the program's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/games_dir.cmake)
  include(CPack)
endif()
