#!/usr/bin/env bash
# Builds the tree for Windows with mingw-w64 and checks it: x86-64, whose tests ctest runs under
# wine64, and i686, the programs' shipped 32-bit form, built and its tables checked with objdump
# but not run (these machines cannot execute 32-bit programs). Both builds hold what needs no Qt:
# bcdconv.dll, tlkdrv.dll, SendrikSMS.exe and vdhost.exe (console programs) with the sender's
# core's and gateway's, the line library's and the host's core's and binding's tests. Then
# tlkdrv.dll polls one HT of the Linux HT emulator on COM1 mapped to a pseudo-terminal, and
# SendrikSMS.exe under wine64 sends a list through the Linux SMSC simulator, whose logs must be
# byte for byte those of the Linux program on the same list, in plain SMPP and over TLS; it is
# stopped by Ctrl+C and resumed, and kept off a list another run holds, as the Linux program is;
# and with backend = com through our own SMS COM server, whose logs must be those of that run.
# Last, vdhost.exe AUTO serves the Linux HT emulator on COM1 in runs the Linux vdhost makes as
# well (scripts/check_windows_host.sh).
# Usage: check_windows.sh [BUILD_ROOT [LINUX_BUILD]]
#   BUILD_ROOT   default build-windows: one folder per architecture and the wine prefix, made once
#                and kept there
#   LINUX_BUILD  default build: a built Linux tree (scripts/test.sh makes it), for the SMSC
#                simulator, the HT emulator and the Linux SendrikSMS and vdhost
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
linux_build=${2:-$root/build}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
prefix=$out/wine-prefix
# shellcheck source=pe_tables.sh
source "$root/scripts/pe_tables.sh"
# shellcheck source=lib/windows_tls_rows.sh
source "$root/scripts/lib/windows_tls_rows.sh"

for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix "$wine" /usr/src/googletest/CMakeLists.txt; do
  [ -e "$tool" ] || command -v "$tool" >/dev/null ||
    { echo "missing $tool: run scripts/setup.sh --tests" >&2; exit 1; }
done
for program in smsc_simulator/smsc_simulator sendrik_sms/app/SendrikSMS vdhost/ui/vdhost \
               ht_emulator/ht_emulator; do
  [ -x "$linux_build/$program" ] ||
    { echo "missing $linux_build/$program: build the Linux tree first (scripts/test.sh)" >&2; exit 1; }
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
  trap 'WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true; stop_simulator; stop_smsc_simulator' EXIT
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
        kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | version.dll | user32.dll | advapi32.dll | ws2_32.dll | secur32.dll | crypt32.dll | bcdconv.dll) ;;
        shlwapi.dll) ;;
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
  tlkdrv_exports "$arch" || failures=$((failures + 1))
  return $((failures > 0))
}

# tlkdrv.dll exports the header's hst_ routines under their plain names and nothing else.
tlkdrv_exports() {
  local arch=$1 expected exports
  expected=$(grep -o 'hst_[a-z]*(' "$root/tlkdrv/include/tlkdrv.h" | tr -d '(' | sort -u)
  exports=$(exports_of "$arch" "$out/$arch/tlkdrv/tlkdrv.dll" | awk '$1 != "entries" { print $2 }')
  if [ "$exports" != "$expected" ]; then
    echo "FAIL: $arch tlkdrv.dll exports"$'\n'"$exports" >&2
    return 1
  fi
}

simulator_pid=
stop_simulator() {
  if [ -n "$simulator_pid" ]; then
    kill "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
    simulator_pid=
  fi
}

# The glibc locales of the Korean runs, made once: wine takes its ANSI code page 949 from
# ko_KR.UTF-8, and the Linux program runs in ko_KR.CP949.
locales=$out/locales
korean_locales() {
  mkdir -p "$locales"
  [ -d "$locales/ko_KR.UTF-8" ] || localedef -i ko_KR -f UTF-8 "$locales/ko_KR.UTF-8"
  [ -d "$locales/ko_KR.CP949" ] || localedef -i ko_KR -f CP949 "$locales/ko_KR.CP949"
}

# One list of 40 Korean entries in code page 949, window 32, one number refused by the SMSC: sent
# by the Linux program in a ko_KR.CP949 locale and by SendrikSMS.exe under wine with 949 as its
# ANSI code page (wine takes it from LANG=ko_KR.UTF-8, with that glibc locale made here). The logs
# must be the same bytes but their time stamps, and the exit code 1 (a refused message) both.
# A program that wine cannot start (a DLL missing) exits 53 without a word, so what it printed is
# checked as well.
end_to_end() {
  local work=$out/end-to-end failures=0 port='' log status
  rm -rf "$work" && mkdir -p "$work/linux" "$work/windows"
  awk 'BEGIN { for (i = 0; i < 40; i++)
    printf "고객%02d,010-5555-%04d,02-555-0100,안녕하세요 고객님, 안내 %d번입니다.\n", i, i, i }' |
    iconv -f UTF-8 -t CP949 >"$work/list.txt"
  cp "$work/list.txt" "$work/linux/" && cp "$work/list.txt" "$work/windows/"
  "$linux_build/smsc_simulator/smsc_simulator" --port 0 --refuse 01055550007=69 \
    --record "$work/accepted.txt" >"$work/simulator.out" &
  simulator_pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$work/simulator.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "FAIL: the SMSC simulator did not start" >&2; return 1; }

  status=0
  (cd "$work/linux" && LOCPATH=$locales LC_ALL=ko_KR.CP949 SENDRIK_SMPP_WINDOW=32 \
    "$linux_build/sendrik_sms/app/SendrikSMS" 127.0.0.1 "$port" list.txt) \
    >"$work/linux.out" 2>&1 || status=$?
  [ "$status" = 1 ] || { echo "FAIL: Linux SendrikSMS exit code $status" >&2; cat "$work/linux.out" >&2; failures=1; }
  status=0
  (cd "$work/windows" && env -u LC_ALL "${wine_env[@]}" LOCPATH="$locales" LANG=ko_KR.UTF-8 \
    SENDRIK_SMPP_WINDOW=32 "$wine" "$out/x86_64/sendrik_sms/app/SendrikSMS.exe" 127.0.0.1 "$port" \
    list.txt) >"$work/windows.out" 2>&1 || status=$?
  stop_simulator
  # Without a window module the program says once that it runs without a window, and nothing else
  # (its lines end in CR LF there).
  if [ "$status" != 1 ] ||
     [ "$(tr -d '\r' <"$work/windows.out" | grep -cv 'running without a window$')" != 0 ]; then
    echo "FAIL: SendrikSMS.exe exit code $status, its output:" >&2
    cat "$work/windows.out" >&2
    failures=1
  fi
  for log in SUCCESS ERROR TOTAL; do
    # The first 21 bytes of a line are its time stamp, 20270104-19:42:04.613.
    if ! cmp -s <(cut -c22- "$work/linux/LOG/list.txt.$log.Log") \
                <(cut -c22- "$work/windows/LOG/list.txt.$log.Log") ||
       ! iconv -f CP949 -t UTF-8 "$work/windows/LOG/list.txt.$log.Log" >/dev/null; then
      echo "FAIL: list.txt.$log.Log differs from the Linux run's (in $work)" >&2
      failures=1
    fi
  done
  if [ "$(wc -l <"$work/windows/LOG/list.txt.SUCCESS.Log")" != 39 ] ||
     [ "$(wc -l <"$work/windows/LOG/list.txt.ERROR.Log")" != 1 ] ||
     [ "$(wc -l <"$work/accepted.txt")" != 78 ]; then
    echo "FAIL: not 39 messages sent and 1 refused by each run (in $work)" >&2
    failures=1
  fi
  return "$failures"
}

# SendrikSMS.exe with backend = com against our own SMS COM server, registered in the prefix; its
# list run is compared with the run against the SMSC simulator above.
com_backend() {
  bash "$root/scripts/lib/check_windows_com.sh" "$out/x86_64" "$prefix" "$out/locales" "$out/end-to-end"
}

# The ZIP of the programs that cpack makes from each build: exactly the programs, the libraries'
# headers and the users' pages, under one folder named after the version and the word size.
zip_contents='README.md
SendrikSMS.exe
bcdconv.dll
docs/
docs/bcdconv.md
docs/sendrik_sms.md
docs/sendrik_sms_window.png
docs/sms_gateway.md
docs/tlkdrv.md
docs/vdhost.md
docs/vdhost_comm_set.png
docs/vdhost_file_set.png
docs/vdhost_unyo_set.png
docs/vdhost_version.png
docs/vdhost_window.png
include/
include/bcdconv/
include/bcdconv/bcdconv.h
include/tlkdrv.h
tlkdrv.dll
vdhost.exe'
make_zip() {
  local arch=$1 bits=$2 zip listing
  zip=$out/package-$arch/vardomat-suite-$version-win$bits.zip
  rm -rf "$out/package-$arch"
  (cd "$out/$arch" && cpack -G ZIP -B "$out/package-$arch" >/dev/null)
  listing=$(cmake -E tar tf "$zip" | sort)
  if [ "$listing" != "$(sed "s|^|vardomat-suite-$version-win$bits/|" <<<"$zip_contents")" ]; then
    echo "FAIL: ${zip#"$out/"} holds"$'\n'"$listing" >&2
    return 1
  fi
  (cd "$out/package-$arch" && cmake -E tar xf "$zip")
}

# What was packed still loads and works, stripped: the x86-64 SendrikSMS.exe and vdhost.exe start
# under wine from their unpacked folder, and the DLL check, set beside the packed bcdconv.dll, runs the worked
# examples through it and reads the version records of both packed DLLs.
check_unpacked() {
  local unpacked=$out/package-x86_64/vardomat-suite-$version-win64 said
  said=$(cd "$unpacked" && "${wine_env[@]}" "$wine" ./SendrikSMS.exe --version 2>&1 | tr -d '\r') || true
  [ "$said" = "SendrikSMS $version" ] || { echo "FAIL: the packed SendrikSMS.exe --version said: $said" >&2; return 1; }
  said=$(cd "$unpacked" && "${wine_env[@]}" "$wine" ./vdhost.exe --version 2>&1 | tr -d '\r') || true
  [ "$said" = "vdhost $vdhost_version" ] || { echo "FAIL: the packed vdhost.exe --version said: $said" >&2; return 1; }
  cp "$out/x86_64/bcdconv/windows/dll_check.exe" "$unpacked/"
  said=$(cd "$unpacked" && "${wine_env[@]}" "$wine" ./dll_check.exe \
    "$out/package-i686/vardomat-suite-$version-win32/bcdconv.dll" 2>&1) || true
  rm "$unpacked/dll_check.exe"
  grep -q '^passed: 0 failure' <<<"$said" || { echo "FAIL: the packed bcdconv.dll: $said" >&2; return 1; }
}

# A stop by Ctrl+C then --resume, a second run on a list the first holds, and a misspelt gateway
# variable, under wine as on Linux.
stops_and_locks() {
  bash "$root/scripts/lib/windows_sender_stops.sh" "$out/x86_64" "$prefix" "$linux_build" \
    "$locales" "$out/stops"
}

# Whole AUTO runs of vdhost.exe with our tlkdrv.dll on COM1, each also run by the Linux vdhost.
host_end_to_end() {
  bash "$root/scripts/check_windows_host.sh" "$out/x86_64" "$prefix" "$linux_build"
}

started=$EPOCHREALTIME
emulator=$(IFS=';'; echo "${wine_env[*]};$wine")
# Tests are listed when ctest runs (PRE_TEST), under wine: the build itself needs no wine.
build x86_64 "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
build i686 -DBUILD_TESTING=OFF
echo "cross builds: $(seconds_since "$started") s"

failures=0
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/x86_64/CMakeCache.txt")
# The host keeps a version of its own.
vdhost_version=$(sed -n 's/^set(VDHOST_VERSION \(.*\))$/\1/p' "$root/CMakeLists.txt")
for arch in x86_64 i686; do
  check_tables "$arch" || failures=$((failures + 1))
done
make_zip x86_64 64 || failures=$((failures + 1))
make_zip i686 32 || failures=$((failures + 1))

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
started=$EPOCHREALTIME
bash "$root/scripts/check_windows_line.sh" "$out/x86_64" "$prefix" "$out/linux" || failures=$((failures + 1))
echo "tlkdrv.dll on COM1 against the Linux HT emulator: $(seconds_since "$started") s"
check_unpacked || failures=$((failures + 1))
started=$EPOCHREALTIME
korean_locales
end_to_end || failures=$((failures + 1))
echo "SendrikSMS.exe against the SMSC simulator: $(seconds_since "$started") s"
started=$EPOCHREALTIME
tls_end_to_end || failures=$((failures + 1))
echo "SendrikSMS.exe over TLS against the SMSC simulator: $(seconds_since "$started") s"
started=$EPOCHREALTIME
com_backend || failures=$((failures + 1))
echo "SendrikSMS.exe with backend = com against our SMS COM server: $(seconds_since "$started") s"
started=$EPOCHREALTIME
stops_and_locks || failures=$((failures + 1))
echo "SendrikSMS.exe stopped by Ctrl+C and resumed, kept off a held list, refusing a misspelt variable: $(seconds_since "$started") s"
started=$EPOCHREALTIME
host_end_to_end || failures=$((failures + 1))
echo "vdhost.exe and the Linux vdhost against the Linux HT emulator: $(seconds_since "$started") s"

if ((failures)); then
  echo "Windows checks failed" >&2
  exit 1
fi
echo "Windows checks passed"
