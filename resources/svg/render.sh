#!/bin/sh
# Renders the pictures from their SVG sources (needs rsvg-convert, Debian package librsvg2-bin).
# The help pages show the toolbar icons too, so those are copied to help/images.
set -e
cd "$(dirname "$0")"
out=..
help=../../help/images
size() {
  case "$1" in
    splash) echo "480 300" ;;
    tile|app) echo "64 64" ;;
    login|about) echo "96 96" ;;
    users) echo "48 48" ;;
    tb_*) echo "32 32" ;;
  esac
}
for svg in *.svg; do
  name=${svg%.svg}
  set -- $(size "$name")
  rsvg-convert -w "$1" -h "$2" "$svg" -o "$out/$name.png"
  case "$name" in tb_*) mkdir -p "$help" && cp "$out/$name.png" "$help/" ;; esac
done
