#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer: on FILE when one is given, else on the
# demonstration recording the build writes (build/demo.wav).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install_deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target spectrum-viewer demo_wav
if [ $# -eq 0 ]; then
  exec ./build/spectrum-viewer build/demo.wav
fi
exec ./build/spectrum-viewer "$@"
