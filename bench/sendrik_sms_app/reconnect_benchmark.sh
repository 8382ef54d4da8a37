#!/usr/bin/env bash
# What a drop costs a run of SendrikSMS: the SMSC simulator (answering after
# LATENCY ms, window 32) goes down at its 5,000th submit of 20,000 and
# listens again DOWN s later; the time from the lost session's line in the
# total log to the first accepted submit after the reconnect, with the
# default reconnect_delay_ms and with a shorter one; and how many entries the
# drop left uncertain and how many reached the SMSC twice (none with hold).
# Usage: reconnect_benchmark.sh [BUILD_DIR] [LATENCY_MS] [DOWN_S]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
latency=${2:-10}
down=${3:-1}
source "$root/scripts/lib/smsc_simulator.sh"
source "$root/bench/sendrik_sms_app/sender_runs.sh"
prepare_sender_runs "$build"

stamp_seconds() { cut -c10-21 | awk -F: '{ printf "%.3f\n", $1 * 3600 + $2 * 60 + $3 }'; }

echo "latency ${latency} ms, SMSC down ${down} s at submit 5000 of 20000, window 32; load $(load)"
printf '%-20s %10s %10s %10s %8s\n' reconnect_delay_ms drop-cost/s uncertain twice exit
for delay in 1000 200; do
  rm -f "$work/accepted.txt"
  start_smsc_simulator "$build" "$work" --latency-ms "$latency" --drop-after 5000 --down "$down" \
    --record "$work/accepted.txt"
  make_list 20000
  rm -rf "$work/LOG"
  status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SENDRIK_SMPP_WINDOW=32 \
    SENDRIK_SMPP_RECONNECT_DELAY_MS="$delay" "$sender" 127.0.0.1 "$smsc_port" >/dev/null 2>&1) ||
    status=$?
  stop_smsc_simulator
  total="$work/LOG/sms.txt.TOTAL.Log"
  lost=$(grep -a 'SMS 서버 연결 끊김' "$total" | head -1 | stamp_seconds)
  back=$(awk '/SMS 서버 재연결/ { found = 1 } found && /\(전송 성공\)/ { print; exit }' "$total" |
    stamp_seconds)
  uncertain=$(grep -ac '(전송 미확인)' "$total" || true)
  twice=$(cut -f1 "$work/accepted.txt" | sort | uniq -d | wc -l)
  cost=$(awk -v a="$lost" -v b="$back" 'BEGIN { printf "%.3f", b - a }')
  printf '%-20s %10s %10s %10s %8s\n' "$delay" "$cost" "$uncertain" "$twice" "$status"
done
