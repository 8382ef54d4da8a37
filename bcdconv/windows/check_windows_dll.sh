#!/usr/bin/env bash
# Builds the bcdconv DLL for 32- and 64-bit Windows with mingw-w64 and checks
# what a Windows caller relies on: the export tables (plain names at ordinals 1
# and 2, nothing else), the __stdcall decoration of the 32-bit code, imports of
# system DLLs only, and a 32-bit C caller linked by the import library; then
# runs dll_check.exe on the 64-bit build under wine64 in a fresh prefix (these
# machines cannot execute 32-bit programs).
# Usage: check_windows_dll.sh SOURCE_ROOT WORK_DIR
set -euo pipefail
root=$1
work=$2
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
# shellcheck source=../../scripts/pe_tables.sh
source "$root/scripts/pe_tables.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in i686-w64-mingw32-gcc x86_64-w64-mingw32-gcc "$wine"; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done

seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

build() {
  local arch=$1 log=$work/$1.log
  mkdir -p "$work"
  if ! { cmake -S "$root/bcdconv/windows" -B "$work/$arch" -G Ninja \
           -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw_$arch.cmake" &&
         cmake --build "$work/$arch"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "FAIL: $arch build" >&2
    exit 1
  fi
}

check_exports() {
  local arch=$1 dll=$work/$1/bcdconv.dll expected actual
  expected=$'1 ascii_to_bcd\n2 bcd_to_ascii\nentries 2'
  actual=$(exports_of "$arch" "$dll")
  [ "$actual" = "$expected" ] || fail "$arch export table is"$'\n'"$actual"$'\n'"expected"$'\n'"$expected"
}

# A DLL that needs the compiler's runtime DLLs would not load on a clean machine.
check_imports() {
  local arch=$1 dll imported
  dll=$work/$1/bcdconv.dll
  imported=$(imports_of "$arch" "$dll")
  for name in $imported; do
    case $name in
      kernel32.dll | msvcrt.dll) ;;
      *) fail "$arch DLL imports $name" ;;
    esac
  done
}

# __stdcall names carry the callee-popped argument bytes: 3 and 4 int-sized arguments.
check_stdcall() {
  local symbols
  symbols=$(find "$work/i686" -name 'bcdconv.c.obj' -exec i686-w64-mingw32-nm --defined-only {} +)
  grep -q ' _ascii_to_bcd@12$' <<<"$symbols" || fail "ascii_to_bcd is not __stdcall with 12 argument bytes"
  grep -q ' _bcd_to_ascii@16$' <<<"$symbols" || fail "bcd_to_ascii is not __stdcall with 16 argument bytes"
}

# A 32-bit C program built against the header and the import library must
# bind its (decorated) calls to the DLL's plain names.
check_import_library() {
  local expected actual
  expected=$'ascii_to_bcd\nbcd_to_ascii'
  actual=$(i686-w64-mingw32-objdump -p "$work/i686/link_check.exe" | awk '
    /DLL Name:/ { from_us = (tolower($3) == "bcdconv.dll"); next }
    from_us && /Hint\/Ord/ { next }
    from_us && NF == 0 { from_us = 0 }
    from_us { print $NF }' | sort)
  [ "$actual" = "$expected" ] || fail "a 32-bit C caller imports from bcdconv.dll:"$'\n'"$actual"
}

run_under_wine() {
  local run
  run=$(mktemp -d)
  # The wineserver of this prefix outlives the program by a few seconds; end it
  # before removing the prefix (about 700 MB of Windows files).
  trap 'WINEPREFIX="'"$run"'/prefix" '"$wineserver"' -k 2>/dev/null; rm -rf "'"$run"'"' EXIT
  mkdir "$run/app"
  cp "$work/x86_64/bcdconv.dll" "$work/x86_64/dll_check.exe" "$run/app/"
  cp "$work/i686/bcdconv.dll" "$run/app/bcdconv-i686.dll"
  # No display, and no offer to install Mono or Gecko into the new prefix.
  if ! (cd "$run/app" && env -u DISPLAY WINEPREFIX="$run/prefix" WINEDEBUG=-all \
          WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" dll_check.exe bcdconv-i686.dll 2>"$run/wine.log"); then
    cat "$run/wine.log" >&2
    fail "dll_check.exe under wine64"
  fi
}

started=$EPOCHREALTIME
build i686
build x86_64
echo "cross builds: $(seconds_since "$started") s"
for arch in i686 x86_64; do
  check_exports "$arch"
  check_imports "$arch"
done
check_stdcall
check_import_library

started=$EPOCHREALTIME
run_under_wine
echo "wine64 run in a fresh prefix: $(seconds_since "$started") s"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "Windows DLL checks passed"
