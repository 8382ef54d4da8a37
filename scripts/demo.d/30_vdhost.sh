#!/usr/bin/env bash
# vdhost: one unattended run (AUTO, without a window since no display is named) with our line library
# against the HT emulator on a pseudo-terminal pair: the HT in box 1 sends its files to the host,
# the HT in box 2 receives the host's files, then the HT in box 1 asks the host to end the run; the
# run record VDHOST.LOG tells what happened.
set -euo pipefail
root=$1
build=$2

work=$(mktemp -d)
emulator_pid=
stop_emulator() {
  if [ -n "$emulator_pid" ]; then
    kill "$emulator_pid" 2>/dev/null || true
    wait "$emulator_pid" 2>/dev/null || true
    emulator_pid=
  fi
}
trap 'stop_emulator; rm -rf "$work"' EXIT

echo "== vdhost: an AUTO run against two emulated HTs"
mkdir -p "$work/host/recv" "$work/host/send" "$work/ht1" "$work/ht2"
printf 'HT0001 counted 12 boxes of parts\r\n' >"$work/ht1/COUNT.DAT"
head -c 3000 /dev/urandom >"$work/ht1/SCANS.BIN"
printf 'PART-17,PART-18,PART-19\r\n' >"$work/host/send/ORDERS.TXT"
head -c 2100 /dev/urandom >"$work/host/send/PRICES.LOD"
# Two boxes, COM0 at 19200 bit/s 8N1; answers within 3 s, blocks within 2 s, 3 retries.
{
  printf 'HOSTPC.INI02000408000103000200003\r\n'
  printf '%s\r\n' "$work/host" "$work/host/recv" "$work/host/send" ALL HOSTPCID.INF ''
} >"$work/host/HOSTPC.INI"
printf 'HOSTPCID.INF\r\n&&&&&&,,,\r\n' >"$work/host/HOSTPCID.INF"

"$build/ht_emulator/ht_emulator" --link "$work/line" --speed 19200 --unpaced \
  --ht "1:HT0001:send:$work/ht1" --ht "2:HT0002:receive:$work/ht2" \
  --ht "1:HT0001:end:$work/ht1" >"$work/emulator.out" &
emulator_pid=$!
for _ in $(seq 100); do
  [ -e "$work/line" ] && break
  sleep 0.1
done
echo "-- ht_emulator plays box 1 (HT0001: send, then end) and box 2 (HT0002: receive) on $(readlink "$work/line")"

echo "-- vdhost AUTO (TLKDRV_PORT0=$work/line)"
status=0
(cd "$work/host" && env -u DISPLAY -u WAYLAND_DISPLAY TLKDRV_PORT0="$work/line" \
  VDHOST_TLKDRV="$build/tlkdrv/libtlkdrv.so" "$build/vdhost/ui/vdhost" AUTO) || status=$?
echo "exit code $status (0: the run ended at the HT's end request with every job done)"
stop_emulator

echo "-- what the emulator reported"
sed 1d "$work/emulator.out"
show() {
  local from=$1 to=$2 name
  for name in $(ls "$from"); do
    if cmp -s "$from/$name" "$to/$name"; then
      printf '  %-10s %5d bytes, identical on both sides\n' "$name" "$(wc -c <"$to/$name")"
    else
      printf '  %-10s did not arrive whole\n' "$name"
    fi
  done
}
echo "-- received from HT0001 into host/recv"
show "$work/ht1" "$work/host/recv"
echo "-- sent from host/send to HT0002"
show "$work/host/send" "$work/ht2"
echo "-- the run record (host/VDHOST.LOG)"
cat "$work/host/VDHOST.LOG"
