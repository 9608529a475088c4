#!/usr/bin/env bash
# Renders the icon's PNG sizes from its SVG, after a change of the drawing. The PNGs are kept in
# the sources so that a build needs no SVG renderer; this needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
name=io.github.spectrum_viewer.SpectrumViewer
for size in 48 128 256; do
  rsvg-convert --width "$size" --height "$size" "$name.svg" --output "$name-$size.png"
done
