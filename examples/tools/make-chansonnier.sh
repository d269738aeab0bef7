#!/bin/sh
# Builds make-chansonnier.cpp against Qt 6 and writes the example folder's
# pages, "ImagePositiondata" and "ImageIndex" from its chansonnier.txt.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -o "$work/make-chansonnier" "$here/make-chansonnier.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
"$work/make-chansonnier" "$here/../chansonnier"
