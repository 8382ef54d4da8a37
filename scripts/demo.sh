#!/usr/bin/env bash
# Sets up the machine with what the programs need, builds the programs the demo
# runs (Release, no tests) and shows their main jobs against our own
# simulators, without needing a display.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-demo}

# Every program a step of scripts/demo.d/ runs, and vdhost's line library.
programs=(bcdconv-tool SendrikSMS smsc_simulator vdhost tlkdrv ht_emulator)

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DBUILD_BENCHMARKS=OFF >/dev/null
echo "building ${programs[*]} in $build"
cmake --build "$build" --target "${programs[@]}" >/dev/null

for demo in "$root"/scripts/demo.d/*.sh; do
  bash "$demo" "$root" "$build"
done
