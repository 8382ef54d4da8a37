#!/usr/bin/env bash
# Submits per second of SendrikSMS with several binds (sessions), each with
# its own window, against the SMSC simulator answering after LATENCY ms:
# the ideal is sessions x window / latency. The rate is taken from the
# stamps of the total log (first hand-over to last answer).
# Usage: sessions_benchmark.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/lib/smsc_simulator.sh"
source "$root/bench/sendrik_sms_app/sender_runs.sh"
prepare_sender_runs "$build"

echo "load $(load)"
printf '%-8s %-7s %-8s %10s %12s %6s\n' sessions window latency ideal/s SendrikSMS/s ratio
for run in "1 8 10" "4 8 10" "4 10 50"; do
  read -r sessions window latency <<<"$run"
  start_smsc_simulator "$build" "$work" --latency-ms "$latency"
  ideal=$((sessions * window * 1000 / latency))
  # About eight seconds of traffic at the ideal rate.
  entries=$((ideal * 8))
  seconds=$(send "$entries" SENDRIK_SMPP_SESSIONS="$sessions" SENDRIK_SMPP_WINDOW="$window")
  stop_smsc_simulator
  awk -v s="$sessions" -v w="$window" -v l="$latency" -v i="$ideal" -v n="$entries" -v t="$seconds" \
    'BEGIN { r = (n - 1) / t; printf "%-8s %-7s %-8s %10d %12.0f %6.2f\n", s, w, l " ms", i, r, r / i }'
done
