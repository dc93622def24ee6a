# The Debian package (`cpack -G DEB` in a Release build; scripts/package.sh): what the install
# rules install, under /usr, with the libraries' packages found by dpkg-shlibdeps and, beside
# them, what the executable loads by name at run time: Qt's X11 platform plugin, the GStreamer
# plugins of the audio player (without them the player's construction crashes the process; ugly
# reads Windows Media files, libav reads AIFF and decodes AAC, in MPEG-4, QuickTime and Flash
# video files, and Windows Media audio) and a General MIDI soundfont.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harmovia)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${HV_VERSION})
set(CPACK_PACKAGE_CONTACT "${HV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "see, hear and find the scales and chords that fit on a keyboard")
# Lines of at most 80 characters: the package managers show them as they are.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Harmovia draws a keyboard that shows the notes of a chosen scale or chord in\n"
    "any key and names their degrees. It suggests the chords and scales that fit\n"
    "the notes you pick, plays them on a General MIDI synthesiser and lights the\n"
    "keys you play on a connected MIDI keyboard. It comes with a metronome, tap\n"
    "tempo, a favourites audio player, a circle of fifths and printing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HV_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fluid-soundfont-gm | sf2-soundfont-gm, qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-pulseaudio")
include(CPack)
