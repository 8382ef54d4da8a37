#!/usr/bin/env bash
# Sets up the machine, builds the programs and shows their main jobs against
# our own simulators, without needing a display.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build" >/dev/null

for demo in "$root"/scripts/demo.d/*.sh; do
  bash "$demo" "$root" "$build"
done
