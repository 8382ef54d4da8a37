#!/usr/bin/env bash
# Builds the tree for Windows with mingw-w64 and checks it: x86-64, whose tests ctest runs under
# wine64, and i686, the programs' shipped 32-bit form, built and its tables checked with objdump
# but not run (these machines cannot execute 32-bit programs). Both builds hold what needs no Qt:
# bcdconv.dll and the sender's core with its tests.
# Usage: check_windows.sh [BUILD_ROOT]   (default: build-windows; one folder per architecture and
#                                         the wine prefix, made once and kept there)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
prefix=$out/wine-prefix
# shellcheck source=pe_tables.sh
source "$root/scripts/pe_tables.sh"

for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix "$wine" /usr/src/googletest/CMakeLists.txt; do
  [ -e "$tool" ] || command -v "$tool" >/dev/null ||
    { echo "missing $tool: run scripts/setup.sh --tests" >&2; exit 1; }
done

seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

# No display (wine would try to open windows on it), no offer to install Mono or Gecko, and no
# debug channels: each program under wine starts in well under a second from a prepared prefix.
wine_env=(env -u DISPLAY "WINEPREFIX=$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")

build() {
  local arch=$1
  shift
  cmake -S "$root" -B "$out/$arch" -G Ninja -DWARNINGS_AS_ERRORS=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw_$arch.cmake" "$@" >/dev/null
  cmake --build "$out/$arch" -j4
}

# Wine makes a prefix (about 700 MB of Windows files) on first use, in 5 to 15 s; making it once
# here keeps that out of every test. Wine refuses a prefix that another user owns, so it lives in
# the build folder of whoever runs this, root included. One wineserver serves the whole run (a
# second one for the same prefix would not start: one left by a run that was stopped is ended
# first), and wine's own services start once before the tests: the first program after them
# would otherwise wait seconds for them, more than ctest allows for listing a program's cases.
prepare_prefix() {
  mkdir -p "$prefix"
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -p
  trap 'WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true' EXIT
  if [ ! -f "$prefix/system.reg" ]; then
    "${wine_env[@]}" "$wine" wineboot --init >"$out/wineboot.log" 2>&1 ||
      { cat "$out/wineboot.log" >&2; exit 1; }
  fi
  "${wine_env[@]}" "$wine" cmd.exe /c exit >>"$out/wineboot.log" 2>&1 ||
    { cat "$out/wineboot.log" >&2; exit 1; }
}

# Files that a Windows machine without our build tools must be able to load: each imports only
# system DLLs (no compiler runtime DLL), and bcdconv.dll exports its two names and nothing else.
check_tables() {
  local arch=$1 failures=0 file name exports
  while IFS= read -r file; do
    for name in $(imports_of "$arch" "$file"); do
      case $name in
        kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | version.dll | user32.dll | advapi32.dll | ws2_32.dll | bcdconv.dll) ;;
        *) echo "FAIL: ${file#"$out/"} imports $name" >&2; failures=$((failures + 1)) ;;
      esac
    done
  done < <(find "$out/$arch" \( -path "$out/$arch/googletest" -o -name CMakeFiles \) -prune -o \
                \( -name '*.exe' -o -name '*.dll' \) -print)
  exports=$(exports_of "$arch" "$out/$arch/bcdconv/windows/bcdconv.dll")
  if [ "$exports" != $'1 ascii_to_bcd\n2 bcd_to_ascii\nentries 2' ]; then
    echo "FAIL: $arch bcdconv.dll exports"$'\n'"$exports" >&2
    failures=$((failures + 1))
  fi
  return $((failures > 0))
}

started=$EPOCHREALTIME
emulator=$(IFS=';'; echo "${wine_env[*]};$wine")
# Tests are listed when ctest runs (PRE_TEST), under wine: the build itself needs no wine.
build x86_64 "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
build i686 -DBUILD_TESTING=OFF
echo "cross builds: $(seconds_since "$started") s"

failures=0
for arch in x86_64 i686; do
  check_tables "$arch" || failures=$((failures + 1))
done

started=$EPOCHREALTIME
prepare_prefix
echo "wine prefix: $(seconds_since "$started") s"
started=$EPOCHREALTIME
# Now and then wine's own loader fails as a program ends, after its tests have passed ("Inconsistency
# detected by ld.so: dl-fini.c"); a case is run once more before it counts as failed, and a real
# failure fails both times.
ctest --test-dir "$out/x86_64" -j4 --output-on-failure --repeat until-pass:2 ||
  failures=$((failures + 1))
echo "tests under wine64: $(seconds_since "$started") s"

if ((failures)); then
  echo "Windows checks failed" >&2
  exit 1
fi
echo "Windows checks passed"
