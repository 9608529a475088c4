#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer: on FILE when one is given, else on the
# demonstration recording the build writes (build/demo.wav).
set -euo pipefail
# A relative FILE is the caller's: taken from the folder the script was started in.
arguments=()
for argument in "$@"; do
  case "$argument" in
    -* | /*) arguments+=("$argument") ;;
    *) arguments+=("$PWD/$argument") ;;
  esac
done
cd "$(dirname "$0")"

scripts/install_deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target spectrum-viewer demo_wav
[ ${#arguments[@]} -gt 0 ] || arguments=(build/demo.wav)
exec ./build/spectrum-viewer "${arguments[@]}"
