# What `cmake --install` puts under the prefix, in the GNU folders: the executable, the desktop
# entry, the AppStream metainfo, the icon (PNG at every drawn size and SVG) and the man page.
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

set(HV_METAINFO ${CMAKE_BINARY_DIR}/${HV_APP_ID}.metainfo.xml)
configure_file(${HV_DESKTOP_DIR}/${HV_APP_ID}.metainfo.xml.in ${HV_METAINFO} @ONLY)
configure_file(${HV_DESKTOP_DIR}/harmovia.1.in ${CMAKE_BINARY_DIR}/harmovia.1 @ONLY)

# Man pages are installed compressed, as the system's are.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/harmovia.1.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/harmovia.1 > ${CMAKE_BINARY_DIR}/harmovia.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/harmovia.1
  COMMENT "Compressing the man page")
add_custom_target(hv_man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/harmovia.1.gz)

install(TARGETS harmovia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${HV_DESKTOP_DIR}/${HV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HV_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS HV_ICON_SIZES)
  install(FILES ${HV_ICON_DIR}/harmovia-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${HV_APP_ID}.png)
endforeach()
install(FILES ${HV_ICON_DIR}/harmovia.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${HV_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/harmovia.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
