# Run by the install target twice (see VorpixInstall.cmake), with VORPIX_INSTALL_STEP
# "before" and then "after": every folder the installation makes is readable and
# searchable by everyone (rwxr-xr-x), whatever the umask of whoever installs. CMake
# makes folders with that mode less the umask, so under umask 077 another user could
# not reach the programs of a system-wide installation.
#
# Before: the folders the installation is about to make are noted: the prefix and
# every parent of it that is not there yet, and the shared folders inside it (folders
# that were there stay as their owner made them). After: those, and the program's own
# folders with everything below them, get the mode.
cmake_policy(PUSH)
cmake_policy(SET CMP0009 NEW) # a recursive listing does not follow links
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(VORPIX_INSTALL_STEP STREQUAL "before")
  set(_shared "" bin lib share share/applications share/doc share/icons share/icons/hicolor)
  foreach(_n IN LISTS VORPIX_ICON_SIZES)
    list(APPEND _shared "share/icons/hicolor/${_n}x${_n}" "share/icons/hicolor/${_n}x${_n}/apps")
  endforeach()
  set(VORPIX_MADE_FOLDERS "")
  # The parents of the prefix that the installation makes on its way to it.
  get_filename_component(_parent "${_root}" DIRECTORY)
  while(NOT _parent STREQUAL "" AND NOT EXISTS "${_parent}")
    list(APPEND VORPIX_MADE_FOLDERS "${_parent}")
    get_filename_component(_next "${_parent}" DIRECTORY)
    if(_next STREQUAL _parent)
      break()
    endif()
    set(_parent "${_next}")
  endwhile()
  foreach(_folder IN LISTS _shared)
    if(NOT EXISTS "${_root}/${_folder}")
      list(APPEND VORPIX_MADE_FOLDERS "${_root}/${_folder}")
    endif()
  endforeach()
else()
  set(_folders ${VORPIX_MADE_FOLDERS})
  foreach(_own lib/vorpix share/doc/vorpix)
    if(IS_DIRECTORY "${_root}/${_own}")
      file(GLOB_RECURSE _inside LIST_DIRECTORIES true "${_root}/${_own}/*")
      list(APPEND _folders "${_root}/${_own}" ${_inside})
    endif()
  endforeach()
  foreach(_folder IN LISTS _folders)
    if(IS_DIRECTORY "${_folder}" AND NOT IS_SYMLINK "${_folder}")
      file(CHMOD "${_folder}" DIRECTORY_PERMISSIONS ${_mode})
    endif()
  endforeach()
endif()
cmake_policy(POP)
