#!/usr/bin/env bash
# Checks what users install: validates the desktop entry and the AppStream metadata, builds the
# Debian package from an existing build (default build/, which must be built), compares its files
# with packaging/installed_files.txt, unpacks it into a temporary root and runs both installed
# programs from there: --help, --version, and a render of the demonstration recording.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app_id=io.github.spectrum_viewer.SpectrumViewer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate packaging/$app_id.desktop
appstreamcli validate --no-net packaging/$app_id.metainfo.xml

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }
package=$(ls "$work"/package/spectrum-viewer_*.deb)
echo "Package: $(basename "$package")"

# The package's files (not its folders), against the list of what is installed.
dpkg-deb -c "$package" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort > "$work/files.txt"
if ! diff -u <(sort packaging/installed_files.txt) "$work/files.txt"; then
  echo "package_check: the package's files differ from packaging/installed_files.txt" >&2
  exit 1
fi
# dpkg-shlibdeps found the libraries the programs link.
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6multimedia6 libsndfile1 libpng16-16 libstdc++6; do
  [[ "$depends" == *"$library "* ]] || { echo "package_check: Depends lacks $library" >&2; exit 1; }
done

root="$work/root"
dpkg-deb -x "$package" "$root"
# The unpacked entry is the one validated, installed where a desktop finds it.
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" > /dev/null
for size in 48 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
    { echo "package_check: the ${size} px icon is not a ${size} x ${size} PNG" >&2; exit 1; }
done
gzip -t "$root"/usr/share/man/man1/*.gz

# The installed programs, without a display.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
"$root/usr/bin/spectrum-viewer" --help | grep -q "spectrum-viewer \[options\] \[FILE\]"
"$root/usr/bin/spectrum-viewer" --version | grep -qx "spectrum-viewer [0-9.]*"
"$root/usr/bin/spectrum-render" --help | grep -q "^Usage: spectrum-render"
"$root/usr/bin/spectrum-render" --fft 1024 "$build/demo.wav" "$work/demo.png"
file "$work/demo.png" | grep -q "PNG image data, 376 x 512, 8-bit grayscale" ||
  { echo "package_check: the render is not the expected image: $(file "$work/demo.png")" >&2; exit 1; }
echo "package_check: the package installs, validates and runs"
