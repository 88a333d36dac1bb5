# What a Linux desktop needs besides the program: the desktop entry, the
# AppStream data, the icon at the usual sizes and a manual page. All of them
# bear the one id BRELVANE_APP_ID, which the program also gives the window.
if(BRELVANE_GUI)
  include(GNUInstallDirs)
  find_program(BRELVANE_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(BRELVANE_GZIP gzip REQUIRED)

  set(_desktop_out ${CMAKE_CURRENT_BINARY_DIR}/desktop)
  set(_icon_svg ${CMAKE_CURRENT_LIST_DIR}/icons/brelvane.svg)

  # Fixed-size icons, drawn from the scalable one at build time.
  set(_desktop_files)
  foreach(_size 48 128 256)
    set(_png ${_desktop_out}/icons/${_size}/${BRELVANE_APP_ID}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_desktop_out}/icons/${_size}
      COMMAND ${BRELVANE_RSVG_CONVERT} --width=${_size} --height=${_size} --format=png
              --output=${_png} ${_icon_svg}
      DEPENDS ${_icon_svg}
      COMMENT "Drawing the ${_size} x ${_size} icon"
      VERBATIM)
    list(APPEND _desktop_files ${_png})
    install(FILES ${_png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()

  # Only the default build sends something at start, and says so.
  if(BRELVANE_ONLINE)
    set(BRELVANE_OARS_ATTRIBUTES
      "\n    <content_attribute id=\"social-info\">moderate</content_attribute>\n  ")
    set(BRELVANE_MAN_NETWORK [=[.SH NETWORK
At every start the program sends one anonymous usage event (a random
identifier, the program's version and the name of the operating system) and
asks the maker's web server whether a newer build is published; when one is,
it downloads it, puts it in place of the running program and starts it again.
The About dialog shows the news of the published build.
]=])
  else()
    set(BRELVANE_OARS_ATTRIBUTES "")
    set(BRELVANE_MAN_NETWORK "")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/com.korbisk.brelvane.metainfo.xml.in
                 ${_desktop_out}/${BRELVANE_APP_ID}.metainfo.xml @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/Brelvane.6.in ${_desktop_out}/Brelvane.6 @ONLY)

  # Manual pages are installed compressed; -n keeps the date out, so the
  # result does not change from one build to the next.
  set(_man_gz ${_desktop_out}/Brelvane.6.gz)
  add_custom_command(OUTPUT ${_man_gz}
    COMMAND ${BRELVANE_GZIP} -9nf -k ${_desktop_out}/Brelvane.6
    DEPENDS ${_desktop_out}/Brelvane.6
    COMMENT "Compressing the manual page"
    VERBATIM)
  list(APPEND _desktop_files ${_man_gz})
  add_custom_target(brelvane_desktop_files ALL DEPENDS ${_desktop_files})

  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BRELVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_desktop_out}/${BRELVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${BRELVANE_APP_ID}.svg)
  install(FILES ${_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # The type of saved games; shared-mime-info's trigger rebuilds the database.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${BRELVANE_APP_ID}.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${BRELVANE_APP_ID}.xml)
endif()
