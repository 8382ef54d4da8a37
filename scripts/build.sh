#!/usr/bin/env bash
# Configures and builds the tree: build.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
shift
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
