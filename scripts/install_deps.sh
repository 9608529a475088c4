#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build's Debian packages is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
  libsndfile1-dev qt6-multimedia-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev libfftw3-dev
  libpng-dev
  clang libclang-rt-14-dev
  locales
  desktop-file-utils appstream dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
