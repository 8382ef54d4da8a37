#!/usr/bin/env bash
# Draws the real vdhost main window in the middle of a run (status, bar, error line, HT labels)
# and saves it as docs/vdhost_window.png. Needs no display.
# Usage: vdhost_window_shot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target vdhost_window_shot fake_tlkdrv >/dev/null

# The program creates its settings files in the current folder: give it one of its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && QT_QPA_PLATFORM=offscreen VDHOST_TLKDRV="$build/vdhost/line/libfake_tlkdrv.so" \
  "$build/vdhost/ui/vdhost_window_shot" "$root/docs/vdhost_window.png")
echo "saved docs/vdhost_window.png"
