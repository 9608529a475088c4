# The Debian package: the programs and their desktop files under /usr, its dependencies worked out
# by dpkg-shlibdeps from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spectrum-viewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "spectrum-viewer developers <spectrum-viewer@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spectrogram viewer for recordings, with a command-line renderer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Shows a recording as a spectrogram: time from left to right, frequency upwards,\n\
brightness for the magnitude of each frequency. Opens WAV files, headerless files\n\
of 16-bit samples and every format libsndfile reads, and computes only what is on\n\
screen, so recordings of hours scroll and zoom at once. spectrum-render writes the\n\
same spectrogram as a PNG image or a CSV table from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/spectrum-viewer/spectrum-viewer")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and buttons speak Russian with the window where Qt's translations are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
