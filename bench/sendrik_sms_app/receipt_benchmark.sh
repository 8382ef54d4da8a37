#!/usr/bin/env bash
# Submits per second of SendrikSMS with delivery receipts on beside the same
# run with them off: window 32 against the SMSC simulator answering after
# LATENCY ms and sending every receipt 0 to 50 ms after the answer, so the
# receipts arrive while the window is full. Runs alternate, RUNS times each.
# The rate is taken from the stamps of the total log (first hand-over to last
# answer), so start-up and the wait for the last receipts are left out. The
# delivery log's lines are counted to show that every receipt was kept:
# matched ones, and unmatched ones (an earlier run's repeated receipts that
# the simulator sent after that run had gone).
# Usage: receipt_benchmark.sh [BUILD_DIR] [LATENCY_MS] [RUNS] [ENTRIES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
latency=${2:-10}
runs=${3:-5}
# About five seconds of traffic at the ideal rate of window / latency.
entries=${4:-$((32 * 5000 / latency))}
source "$root/scripts/lib/smsc_simulator.sh"
source "$root/bench/sendrik_sms_app/sender_runs.sh"
prepare_sender_runs "$build"
start_smsc_simulator "$build" "$work" --latency-ms "$latency" --receipts --receipt-delay-ms 0-50
rate() { awk -v n="$entries" -v s="$1" 'BEGIN { printf "%.0f", (n - 1) / s }'; }

echo "$entries messages, window 32, latency $latency ms (ideal $((32 * 1000 / latency))/s)"
printf '%-5s %15s %14s %7s %8s %10s %6s\n' run receipts-off/s receipts-on/s ratio matched unmatched load
for run in $(seq "$runs"); do
  off=$(rate "$(send "$entries" SENDRIK_SMPP_WINDOW=32)")
  on=$(rate "$(send "$entries" SENDRIK_SMPP_WINDOW=32 SENDRIK_SMPP_RECEIPTS=on)")
  unmatched=$(grep -ac ' ===> -  ' "$work/LOG/sms.txt.DELIVERY.Log" || true)
  matched=$(($(grep -ac '' "$work/LOG/sms.txt.DELIVERY.Log") - unmatched))
  printf '%-5s %15s %14s %7s %8s %10s %6s\n' "$run" "$off" "$on" \
    "$(awk -v a="$on" -v b="$off" 'BEGIN { printf "%.3f", a / b }')" "$matched" "$unmatched" \
    "$(load)"
done
