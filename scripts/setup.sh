#!/usr/bin/env bash
# Installs the Debian and npm packages the tree needs.
# Usage: setup.sh [--tests]
#   (no option)  what building and running the programs needs (the demo)
#   --tests      that, and everything the tests, benchmarks, fuzzers, the Debian packages and CI need
# Safe to run again: apt-get and npm skip what is already there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

with_tests=false
case "${1:-}" in
  "") ;;
  --tests) with_tests=true ;;
  *) echo "usage: setup.sh [--tests]" >&2; exit 2 ;;
esac

# Building and running the programs.
programs=(
  build-essential cmake ninja-build pkg-config
  # Qt for the programs' windows (drawn offscreen without a display), Korean fonts so Hangul renders
  qt6-base-dev fonts-nanum
  # the caption buttons a window asks an X11 window manager for
  libxcb1-dev
  # TLS to the SMSC (OpenSSL 3); the openssl tool makes the demo's certificate authority
  libssl-dev openssl
)

# The tests, benchmarks, fuzzers, packages and CI, on top of the programs' list.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzers (libFuzzer ships with clang's runtime); clang-format, whose check CI runs on the tree
  clang libclang-rt-14-dev clang-format
  # Windows builds (mingw-w64), GoogleTest's sources to build their tests, and wine to run the
  # x86-64 ones
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 googletest wine64
  # pseudo-terminal pairs for the serial tests; lrzsz's sb/rb, the independent YMODEM peer
  socat lrzsz
  # wall time and peak memory of the end-to-end benchmarks
  time
  # a read-only receive folder for vdhost in a mount namespace of its own (unshare, mount)
  util-linux mount
  # a real X server with a window manager that honours the Motif hints, to look at the windows
  # as a person sees them (scripts/window_check_x11.sh; xwininfo and xprop show where a window
  # was placed and what the window manager offers)
  xvfb icewm xdotool x11-utils
  # the ko_KR locale and the CP949 character map, from which the sender's tests build the locale
  # ko_KR.CP949 with localedef; ja_JP and ko_KR, from which the Windows build makes the locales
  # that give wine its ANSI code page for the code page tests
  locales
  # compiler cache: the build uses it when present, so rebuilds of unchanged files are quick
  ccache
  # the manual pages' check, the Debian packages (CPack finds the programs with file and their
  # dependencies with dpkg-shlibdeps), the check of their menu entries, and Debian's own checker
  man-db groff-base file dpkg-dev desktop-file-utils lintian
  # systemd-analyze, which checks the packages' systemd units (no running systemd needed)
  systemd
)

packages=("${programs[@]}")
if $with_tests; then
  packages+=("${tests[@]}")
  # Node.js runs the npm interop peers; images that ship their own Node.js bring npm with it.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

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

if $with_tests; then
  for dir in "$root"/interop; do
    [ -f "$dir/package-lock.json" ] || continue
    [ -d "$dir/node_modules" ] || (cd "$dir" && npm ci --no-audit --no-fund)
  done
fi
