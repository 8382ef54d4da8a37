#!/usr/bin/env bash
# End-to-end throughput of SendrikSMS: a full table of 500,001 messages sent
# through the SMSC simulator on loopback with every log on, without a display.
# Prints the wall time, messages per second and the program's peak memory.
# Usage: run_benchmark.sh [BUILD_DIR] [ENTRIES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
entries=${2:-500001}
sender="$build/sendrik_sms/app/SendrikSMS"
simulator="$build/smsc_simulator/smsc_simulator"
[ -x "$sender" ] && [ -x "$simulator" ] || { echo "build first: bash scripts/build.sh $build" >&2; exit 1; }

work=$(mktemp -d)
simulator_pid=
cleanup() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null && wait "$simulator_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Korean names and messages of the usual length, every number distinct.
awk -v n="$entries" 'BEGIN {
  for (i = 0; i < n; i++)
    printf "고객%06d,010-%04d-%04d,02-555-0100,안녕하세요 고객님. 주문하신 상품 %d번이 오늘 발송되었습니다.\n",
           i, int(i / 10000), i % 10000, i
}' >"$work/sms.txt"

"$simulator" --port 0 --record "$work/accepted.txt" >"$work/simulator.out" &
simulator_pid=$!
for _ in $(seq 100); do
  grep -q "listening on port" "$work/simulator.out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$work/simulator.out")

status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f '%e %M' -o "$work/time.txt" \
  "$sender" 127.0.0.1 "$port") || status=$?
read -r seconds peak_kb <"$work/time.txt"

accepted=$(wc -l <"$work/accepted.txt")
echo "entries            $entries"
echo "exit code          $status"
echo "accepted           $accepted"
echo "wall time          ${seconds} s"
awk -v n="$entries" -v s="$seconds" 'BEGIN { printf "messages/s         %.0f\n", n / s }'
awk -v k="$peak_kb" 'BEGIN { printf "peak memory (RSS)  %.1f MB\n", k / 1024 }'
for log in SUCCESS ERROR TOTAL; do
  printf 'log %-8s       %d lines, %d MB\n' "$log" "$(wc -l <"$work/LOG/sms.txt.$log.Log")" \
    "$(($(stat -c %s "$work/LOG/sms.txt.$log.Log") / 1048576))"
done
