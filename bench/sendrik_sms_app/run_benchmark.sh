#!/usr/bin/env bash
# End-to-end throughput of SendrikSMS: a full table of 500,001 messages sent
# through the SMSC simulator on loopback with every log on, without a display.
# Prints the wall time, messages per second and the program's peak memory.
# Usage: run_benchmark.sh [BUILD_DIR] [ENTRIES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
entries=${2:-500001}
sender="$build/sendrik_sms/app/SendrikSMS"
source "$root/scripts/lib/smsc_simulator.sh"
cmake --build "$build" --target SendrikSMS smsc_simulator >/dev/null

work=$(mktemp -d)
trap 'stop_smsc_simulator; rm -rf "$work"' EXIT

# Korean names and messages of the usual length, every number distinct.
awk -v n="$entries" 'BEGIN {
  for (i = 0; i < n; i++)
    printf "고객%06d,010-%04d-%04d,02-555-0100,안녕하세요 고객님. 주문하신 상품 %d번이 오늘 발송되었습니다.\n",
           i, int(i / 10000), i % 10000, i
}' >"$work/sms.txt"

start_smsc_simulator "$build" "$work" --record "$work/accepted.txt"

status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" \
  "$sender" 127.0.0.1 "$smsc_port") || status=$?
# 0: all accepted; anything else means the figures are not of a full run.
if [ "$status" -ne 0 ]; then
  echo "SendrikSMS ended with exit code $status" >&2
  exit 1
fi
read -r seconds peak_kb user_s system_s <"$work/time.txt"

accepted=$(wc -l <"$work/accepted.txt")
echo "entries            $entries"
echo "accepted           $accepted"
echo "wall time          ${seconds} s"
echo "SendrikSMS CPU     ${user_s} s user, ${system_s} s system"
echo "machine load       $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min; other work slows the run)"
awk -v n="$entries" -v s="$seconds" 'BEGIN { printf "messages/s         %.0f\n", n / s }'
awk -v k="$peak_kb" 'BEGIN { printf "peak memory (RSS)  %.1f MB\n", k / 1024 }'
for log in SUCCESS TOTAL; do
  printf 'log %-8s       %d lines, %d MB\n' "$log" "$(wc -l <"$work/LOG/sms.txt.$log.Log")" \
    "$(($(stat -c %s "$work/LOG/sms.txt.$log.Log") / 1048576))"
done
