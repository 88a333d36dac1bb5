# Run by CPack on the staged files: Debian keeps games in /usr/games (Policy
# 11.11), while a plain `cmake --install` keeps bin, which every distribution
# has on its PATH. Debian's PATH has /usr/games too, so the desktop entry's
# Exec=Brelvane finds it.
set(_root ${CPACK_TEMPORARY_DIRECTORY}/usr)
if(EXISTS ${_root}/bin/Brelvane)
  file(MAKE_DIRECTORY ${_root}/games)
  file(RENAME ${_root}/bin/Brelvane ${_root}/games/Brelvane)
  file(GLOB _left ${_root}/bin/*)
  if(NOT _left)
    file(REMOVE_RECURSE ${_root}/bin)
  endif()
endif()
# The package's mark: a copy installed by the package manager is updated by
# it alone, never by the program itself. A plain `cmake --install` has none.
if(EXISTS ${_root}/games/Brelvane)
  file(WRITE ${_root}/share/brelvane/package-manager "dpkg\n")
endif()
