#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
# Extra arguments go to cmake, e.g. -DSANITIZE=ON; BUILD_DIR picks the build folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh" --tests
bash "$root/scripts/build.sh" "$build" "$@"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
