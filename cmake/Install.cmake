# What `cmake --install` puts under the prefix, in the GNU folders: the executable, the desktop
# entry, the AppStream metainfo, the icon (PNG at every drawn size and SVG), the man page, and
# the copyright terms (those the About window states) with the changelog in share/doc/harmovia.
# The executable reads nothing of the source or build tree at run time: its pictures are
# embedded, and the soundfont is the system's.
include(GNUInstallDirs)

set(HV_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)
set(HV_SCREENSHOT ${PROJECT_SOURCE_DIR}/docs/screenshot-main-window.png)
set(HV_SCREENSHOT_URL "${HV_HOMEPAGE_URL}/Harmovia/screenshots/main-window.png" CACHE STRING
    "Web address of the metainfo's screenshot, where docs/screenshot-main-window.png is published")

# The screenshot's size, from its PNG header (width and height are the big-endian words at 16 and 20).
file(READ ${HV_SCREENSHOT} HV_SCREENSHOT_HEADER OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${HV_SCREENSHOT_HEADER}" 0 8 HV_SCREENSHOT_WIDTH_HEX)
string(SUBSTRING "${HV_SCREENSHOT_HEADER}" 8 8 HV_SCREENSHOT_HEIGHT_HEX)
math(EXPR HV_SCREENSHOT_WIDTH "0x${HV_SCREENSHOT_WIDTH_HEX}")
math(EXPR HV_SCREENSHOT_HEIGHT "0x${HV_SCREENSHOT_HEIGHT_HEX}")

# Who answers for the package (its Maintainer field, the changelog's signature): "Name <address>".
string(REGEX REPLACE "^[a-z]+://(www\\.)?([^/:]+).*$" "\\2" HV_MAKER_DOMAIN "${HV_HOMEPAGE_URL}")
set(HV_MAINTAINER "Quorvane <no-reply@${HV_MAKER_DOMAIN}>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")
if(NOT HV_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "HV_MAINTAINER must read 'Name <address>', not '${HV_MAINTAINER}'")
endif()

set(HV_METAINFO ${CMAKE_BINARY_DIR}/${HV_APP_ID}.metainfo.xml)
configure_file(${HV_DESKTOP_DIR}/${HV_APP_ID}.metainfo.xml.in ${HV_METAINFO} @ONLY)
configure_file(${HV_DESKTOP_DIR}/harmovia.1.in ${CMAKE_BINARY_DIR}/harmovia.1 @ONLY)
configure_file(${HV_DESKTOP_DIR}/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
configure_file(${HV_DESKTOP_DIR}/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)

# The man page and the changelog are installed compressed, as the system's are (no name or time
# in the header, so that the package is the same at every build).
foreach(doc harmovia.1 changelog)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${doc}.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/${doc} > ${CMAKE_BINARY_DIR}/${doc}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/${doc}
    COMMENT "Compressing ${doc}")
endforeach()
add_custom_target(hv_compressed_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/harmovia.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS harmovia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${HV_DESKTOP_DIR}/${HV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HV_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS HV_ICON_SIZES)
  install(FILES ${HV_ICON_DIR}/harmovia-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${HV_APP_ID}.png)
endforeach()
install(FILES ${HV_ICON_DIR}/harmovia.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${HV_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/harmovia.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/harmovia)
