#!/usr/bin/env bash
# One poll through tlkdrv.dll under wine64 on COM1, mapped to a pseudo-terminal whose other side is
# the Linux HT emulator with one HT: the port opened, the HT found, released, the port closed.
# Usage: check_windows_line.sh WINDOWS_BUILD WINE_PREFIX LINUX_BUILD
#   WINDOWS_BUILD: the x86-64 build (tlkdrv/tlkdrv.dll, tlkdrv/com_line_check.exe); WINE_PREFIX: a
#   prepared prefix, whose COM1 is mapped here; LINUX_BUILD: where the emulator is built.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build=$1 prefix=$2 linux_build=$3
wine=/usr/lib/wine/wine64
wine_env=(env -u DISPLAY "WINEPREFIX=$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")

cmake -S "$root" -B "$linux_build" -G Ninja -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF \
  -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$linux_build" -j4 --target ht_emulator >/dev/null

work=$(mktemp -d)
emulator=
finish() {
  [ -n "$emulator" ] && kill "$emulator" 2>/dev/null && wait "$emulator" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
mkdir "$work/box"
echo "one file" >"$work/box/A.DAT"
# The emulator stays until it is ended here: one that left after its last release would hang up
# the line under wine's read of the release's answer.
"$linux_build/ht_emulator/ht_emulator" --link "$work/line" --unpaced \
  --ht "1:HT0001:send:$work/box" >"$work/emulator.log" 2>&1 &
emulator=$!
for _ in $(seq 50); do
  [ -e "$work/line" ] && break
  sleep 0.1
done
"${wine_env[@]}" "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$work/line" /f >/dev/null
# The mapping is read when wine's services start.
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
if ! (cd "$windows_build/tlkdrv" && "${wine_env[@]}" "$wine" ./com_line_check.exe HT0001 2>/dev/null); then
  cat "$work/emulator.log" >&2
  exit 1
fi
