#!/usr/bin/env bash
# Opens the host's four dialogs from the menus of the real program, as they show the default
# settings, and saves them as docs/vdhost_unyo_set.png, docs/vdhost_file_set.png,
# docs/vdhost_comm_set.png and docs/vdhost_version.png. Needs no display.
# Usage: vdhost_dialog_shots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target vdhost_dialog_shot fake_tlkdrv >/dev/null

# The program creates its settings files in the current folder, and the directory boxes show it:
# a short folder of its own keeps the pictures tidy.
work=$(mktemp -d /tmp/vdhost.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && QT_QPA_PLATFORM=offscreen VDHOST_TLKDRV="$build/vdhost/line/libfake_tlkdrv.so" \
  "$build/vdhost/ui/vdhost_dialog_shot" "$root/docs")
echo "saved docs/vdhost_unyo_set.png, vdhost_file_set.png, vdhost_comm_set.png, vdhost_version.png"
