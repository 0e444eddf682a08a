# Installation to the standard prefixes and the Debian package.
# The programs find their resources in ../share/brisko relative to themselves, so
# the binaries and the data folder must keep the GNU layout below one prefix.

include(GNUInstallDirs)

set(BRISKO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(BRISKO_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS brisko-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brisko)

# The manual page is written from the tool's own help texts, so it cannot drift from them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_manpage ${BRISKO_PACKAGING_OUT}/brisko-cli.1)
add_custom_command(OUTPUT ${_manpage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRISKO_PACKAGING_OUT}
  COMMAND Python3::Interpreter ${BRISKO_PACKAGING_DIR}/man/make-manpage.py $<TARGET_FILE:brisko-cli> ${_manpage}
  DEPENDS brisko-cli ${BRISKO_PACKAGING_DIR}/man/make-manpage.py
  COMMENT "Writing the brisko-cli manual page")
add_custom_target(brisko_manpage ALL DEPENDS ${_manpage})
install(FILES ${_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(BRISKO_GUI)
  install(TARGETS brisko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${BRISKO_PACKAGING_DIR}/brisko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${BRISKO_PACKAGING_DIR}/mime/brisko.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

  set(_icon_svg ${BRISKO_PACKAGING_DIR}/icons/brisko.svg)
  install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(_icon_pngs)
  foreach(_size 16 32 48 64 128 256)
    set(_png ${BRISKO_PACKAGING_OUT}/icons/${_size}x${_size}/brisko.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${BRISKO_PACKAGING_OUT}/icons/${_size}x${_size}
      COMMAND ${RSVG_CONVERT} --width ${_size} --height ${_size} --output ${_png} ${_icon_svg}
      DEPENDS ${_icon_svg}
      COMMENT "Drawing the ${_size} px icon")
    list(APPEND _icon_pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
  add_custom_target(brisko_icons ALL DEPENDS ${_icon_pngs})
endif()

# Debian package: `cpack -G DEB` in a build tree (scripts/package.sh does it all).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisko)
set(CPACK_PACKAGE_VENDOR ${BRISKO_COMPANY})
set(CPACK_PACKAGE_CONTACT ${BRISKO_COMPANY})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal wiki in one SQLite file")
set(CPACK_PACKAGE_DESCRIPTION "Brisko keeps a personal wiki of linked pages in one SQLite file (*.wiki).
Pages are written in a PukiWiki-style or Markdown-style notation or as plain
text and shown as HTML through selectable templates and designs. The package
holds the window (brisko) and the command-line tool (brisko-cli).")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies are the libraries the programs link, found by dpkg-shlibdeps (the web
# view's helper process comes with the web engine's own entry).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(BRISKO_GUI)
  # The built-in texts are Japanese.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
endif()
include(CPack)
