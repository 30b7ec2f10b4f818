# The install target: `cmake --install <build> [--prefix <folder>]` (the default prefix
# /usr/local, or a per-user one such as ~/.local). The release package's installer
# (scripts/release.d/installer.sh) lays out the same tree:
#
#   <prefix>/lib/vorpix/                the program's folder: vorpix, vorpix-mcp, the
#                                       modules it opens from beside itself, ocr/ (the
#                                       OCR engine), bin/gifski, package.txt, uninstall
#   <prefix>/bin/vorpix, vorpix-mcp     links into it (the programs find everything
#                                       from their real place)
#   <prefix>/share/applications/vorpix.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/vorpix.png
#   <prefix>/share/doc/vorpix/licenses/ the licence texts of the components
#
# The translations are part of the program (its resources), so they go where it goes.

set(VORPIX_PROGRAM_DIR "lib/vorpix")
set(VORPIX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
# Folders the install makes are rwxr-xr-x whatever the umask of whoever installs
# (VorpixInstallModes.cmake, run first and last).
install(CODE "set(VORPIX_INSTALL_STEP before)\nset(VORPIX_ICON_SIZES ${VORPIX_ICON_SIZES})")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VorpixInstallModes.cmake")

install(TARGETS vorpix vorpix-mcp RUNTIME DESTINATION "${VORPIX_PROGRAM_DIR}")
install(TARGETS vorpix-ocr RUNTIME DESTINATION "${VORPIX_PROGRAM_DIR}/ocr")
install(TARGETS vorpix-barcodes vorpix-print LIBRARY DESTINATION "${VORPIX_PROGRAM_DIR}")
# A build that links the two libraries as shared ones installs them beside the programs.
get_target_property(_vorpix_core_type vorpix_core TYPE)
if(_vorpix_core_type STREQUAL "SHARED_LIBRARY")
  install(TARGETS vorpix_shared vorpix_core LIBRARY DESTINATION "${VORPIX_PROGRAM_DIR}")
  set_target_properties(vorpix vorpix-mcp vorpix_core PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
# gifski where the build placed it: the program looks in bin/ beside itself.
set(_vorpix_gifski "${PROJECT_SOURCE_DIR}/third_party/gifski/node_modules/gifski/bin/debian/gifski")
if(EXISTS "${_vorpix_gifski}")
  install(PROGRAMS "${_vorpix_gifski}" DESTINATION "${VORPIX_PROGRAM_DIR}/bin")
endif()

# What the installation is: its version and the platform of its packages, read by the
# release package's installer (an older package does not replace a newer installation).
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/package.txt"
  CONTENT "version=${VORPIX_VERSION}\nplatform=${VORPIX_PACKAGE_PLATFORM}\n")
install(FILES "${CMAKE_BINARY_DIR}/package.txt" DESTINATION "${VORPIX_PROGRAM_DIR}")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/scripts/release.d/uninstall.sh"
  DESTINATION "${VORPIX_PROGRAM_DIR}" RENAME uninstall)

# The logo as the icon theme's pictures, drawn by the program's own code at build time.
add_executable(vorpix-logo-files "${PROJECT_SOURCE_DIR}/src/widgets/applogofiles.cpp")
target_link_libraries(vorpix-logo-files PRIVATE vorpix_core)
set(_vorpix_icons "${CMAKE_BINARY_DIR}/icons")
set(_vorpix_icon_files "")
foreach(_n IN LISTS VORPIX_ICON_SIZES)
  list(APPEND _vorpix_icon_files "${_vorpix_icons}/hicolor/${_n}x${_n}/apps/vorpix.png")
endforeach()
add_custom_command(OUTPUT ${_vorpix_icon_files}
  COMMAND vorpix-logo-files "${_vorpix_icons}" ${VORPIX_ICON_SIZES}
  DEPENDS vorpix-logo-files
  COMMENT "Logo pictures for the icon theme"
  VERBATIM)
add_custom_target(vorpix_icons ALL DEPENDS ${_vorpix_icon_files})
install(DIRECTORY "${_vorpix_icons}/hicolor" DESTINATION share/icons)

file(GLOB _vorpix_licence_texts CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/update/licenses/*.txt")
install(FILES ${_vorpix_licence_texts} DESTINATION share/doc/vorpix/licenses)

# The links in bin/ and the menu entry, whose Exec names the program by its installed
# path (written at install time: `--prefix` decides it).
install(CODE "
  set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(_folder bin share share/applications)
    if(NOT EXISTS \"\${_root}/\${_folder}\")
      file(MAKE_DIRECTORY \"\${_root}/\${_folder}\")
      file(CHMOD \"\${_root}/\${_folder}\" DIRECTORY_PERMISSIONS
           OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  foreach(_program vorpix vorpix-mcp)
    file(REMOVE \"\${_root}/bin/\${_program}\")
    file(CREATE_LINK \"../${VORPIX_PROGRAM_DIR}/\${_program}\" \"\${_root}/bin/\${_program}\" SYMBOLIC)
    message(STATUS \"Installing: \${_root}/bin/\${_program} -> ../${VORPIX_PROGRAM_DIR}/\${_program}\")
  endforeach()
  set(PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${VORPIX_PROGRAM_DIR}/vorpix\")
  if(PROGRAM MATCHES \"[\\\"`$\\\\\\\\]\")
    message(FATAL_ERROR \"The install prefix holds a character a menu entry cannot name: \${CMAKE_INSTALL_PREFIX}\")
  endif()
  set(PROGRAM_EXEC \"\${PROGRAM}\")
  if(PROGRAM MATCHES \"[^A-Za-z0-9/._+-]\")
    set(PROGRAM_EXEC \"\\\"\${PROGRAM}\\\"\")
  endif()
  configure_file(\"${PROJECT_SOURCE_DIR}/src/app/vorpix.desktop.in\"
                 \"\${_root}/share/applications/vorpix.desktop\" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Installing: \${_root}/share/applications/vorpix.desktop\")
")

install(CODE "set(VORPIX_INSTALL_STEP after)")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/VorpixInstallModes.cmake")
