#!/usr/bin/env bash
# Submits per second of SendrikSMS with windows 1, 8, 32 and 128 against the
# SMSC simulator answering after LATENCY ms, beside the npm smpp client
# keeping the same number of submits outstanding, in one run; then the pace
# of a run capped by max_rate. The sender's rate is taken from the stamps of
# its total log (first hand-over to last answer), so start-up is left out.
# Usage: window_benchmark.sh [BUILD_DIR] [LATENCY_MS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
latency=${2:-10}
source "$root/scripts/lib/smsc_simulator.sh"
source "$root/bench/sendrik_sms_app/sender_runs.sh"
prepare_sender_runs "$build"
start_smsc_simulator "$build" "$work" --latency-ms "$latency"

message='[센드릭] 고객님의 주문이 발송되었습니다. 감사합니다.'
echo "latency ${latency} ms; ideal = window / latency"
printf '%-7s %12s %12s %12s\n' window ideal/s SendrikSMS/s npm-smpp/s
for window in 1 8 32 128; do
  # About five seconds of traffic at the ideal rate, at most 40,000 messages.
  entries=$((window * 5000 / latency))
  [ "$entries" -gt 40000 ] && entries=40000
  ideal=$((window * 1000 / latency))
  seconds=$(send "$entries" SENDRIK_SMPP_WINDOW="$window")
  ours=$(awk -v n="$entries" -v s="$seconds" 'BEGIN { printf "%.0f", (n - 1) / s }')
  npm_seconds=$(node "$root/interop/bench_client.js" "$smsc_port" "$entries" "$message" "$window" 0)
  theirs=$(awk -v n="$entries" -v s="$npm_seconds" 'BEGIN { printf "%.0f", n / s }')
  printf '%-7s %12s %12s %12s\n' "$window" "$ideal" "$ours" "$theirs"
done

seconds=$(send 1000 SENDRIK_SMPP_WINDOW=32 SENDRIK_SMPP_MAX_RATE=200)
echo "1,000 messages at max_rate 200, window 32: ${seconds} s (5 s expected)"
