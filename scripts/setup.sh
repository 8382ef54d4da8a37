#!/usr/bin/env bash
# Installs every Debian and npm package that building, testing and the demo need.
# Safe to run again: apt-get and npm skip what is already there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # build and tests
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzers (libFuzzer ships with clang's runtime)
  clang libclang-rt-14-dev
  # Qt for the programs' windows, Korean fonts so Hangul renders offscreen too
  qt6-base-dev fonts-nanum
  # Windows builds of the shared library, and wine to run the x86-64 check
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64
  # pseudo-terminal pairs for the serial demo; lrzsz's sb/rb, the independent YMODEM peer
  socat lrzsz
  # TLS to the SMSC (OpenSSL 3); the openssl tool makes the demo's certificate authority
  libssl-dev openssl
  # wall time and peak memory of the end-to-end benchmarks
  time
  # compiler cache: the build uses it when present, so rebuilds of unchanged files are quick
  ccache
  # the manual pages' check, the Debian package (dpkg-shlibdeps finds its dependencies)
  # and the check of its menu entries
  man-db groff-base dpkg-dev desktop-file-utils
)
# Node.js runs the npm interop peers; images that ship their own Node.js bring npm with it.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

for dir in "$root"/interop; do
  [ -f "$dir/package-lock.json" ] || continue
  [ -d "$dir/node_modules" ] || (cd "$dir" && npm ci --no-audit --no-fund)
done
