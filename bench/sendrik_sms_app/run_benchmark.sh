#!/usr/bin/env bash
# End-to-end throughput of SendrikSMS: a full table of 500,001 messages sent
# through the SMSC simulator on loopback with every log on, without a display.
# Prints the wall time, messages per second and the program's peak memory.
# Usage: run_benchmark.sh [BUILD_DIR] [ENTRIES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
entries=${2:-500001}
source "$root/scripts/lib/smsc_simulator.sh"
source "$root/bench/sendrik_sms_app/sender_runs.sh"
prepare_sender_runs "$build"

make_list "$entries"
start_smsc_simulator "$build" "$work" --record "$work/accepted.txt"

status=0
(cd "$work" && timed "$work/wall.txt" env -u DISPLAY -u WAYLAND_DISPLAY \
  /usr/bin/time -f '%M %U %S' -o "$work/time.txt" "$sender" 127.0.0.1 "$smsc_port") || status=$?
# 0: all accepted; anything else means the figures are not of a full run.
if [ "$status" -ne 0 ]; then
  echo "SendrikSMS ended with exit code $status" >&2
  exit 1
fi
read -r peak_kb user_s system_s <"$work/time.txt"
seconds=$(cat "$work/wall.txt")

accepted=$(wc -l <"$work/accepted.txt")
echo "entries            $entries"
echo "accepted           $accepted"
printf 'wall time          %.3f s\n' "$seconds"
echo "SendrikSMS CPU     ${user_s} s user, ${system_s} s system"
echo "machine load       $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min; other work slows the run)"
awk -v n="$entries" -v s="$seconds" 'BEGIN { printf "messages/s         %.0f\n", n / s }'
awk -v k="$peak_kb" 'BEGIN { printf "peak memory (RSS)  %.1f MB\n", k / 1024 }'
for log in SUCCESS TOTAL; do
  printf 'log %-8s       %d lines, %d MB\n' "$log" "$(wc -l <"$work/LOG/sms.txt.$log.Log")" \
    "$(($(stat -c %s "$work/LOG/sms.txt.$log.Log") / 1048576))"
done
