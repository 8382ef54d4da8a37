#!/usr/bin/env bash
# Draws the host's four dialogs as they show the default settings and saves them as
# docs/vdhost_unyo_set.png, docs/vdhost_file_set.png, docs/vdhost_comm_set.png and
# docs/vdhost_version.png. Needs no display.
# Usage: vdhost_dialog_shots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target vdhost_dialog_shot >/dev/null

# The directory boxes show the working directory, so a short one keeps the pictures tidy.
work=$(mktemp -d /tmp/vdhost.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && QT_QPA_PLATFORM=offscreen "$build/vdhost/ui/dialogs/vdhost_dialog_shot" "$root/docs")
echo "saved docs/vdhost_unyo_set.png, vdhost_file_set.png, vdhost_comm_set.png, vdhost_version.png"
