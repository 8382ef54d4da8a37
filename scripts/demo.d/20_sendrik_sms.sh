#!/usr/bin/env bash
# SendrikSMS: a list of Korean messages sent through our SMSC simulator in one
# unattended run (without a display no window is made); then a
# larger list sent with a window of submits to an SMSC that answers late, and
# its progress line as a terminal or a scheduler's log shows it.
set -euo pipefail
root=$1
build=$2
source "$root/scripts/lib/smsc_simulator.sh"

work=$(mktemp -d)
trap 'stop_smsc_simulator; rm -rf "$work"' EXIT

echo "== SendrikSMS: sending a sample list through the SMSC simulator"
cp "$root/sendrik_sms/app/demo/sms.txt" "$work/sms.txt"
# The simulator refuses one number, so the run shows a failure log too.
start_smsc_simulator "$build" "$work" --record "$work/accepted.txt" --refuse 01099990000=69
echo "SMSC simulator listening on 127.0.0.1:$smsc_port"

echo "-- the list (sms.txt)"
cat "$work/sms.txt"

echo "-- SendrikSMS 127.0.0.1 $smsc_port"
status=0
(cd "$work" && "$build/sendrik_sms/app/SendrikSMS" 127.0.0.1 "$smsc_port") || status=$?
echo "exit code $status (1: the server refused some messages)"

echo "-- what the SMSC simulator accepted (destination, source, data coding, text)"
cat "$work/accepted.txt"

echo "-- log summary (LOG/)"
for log in SUCCESS ERROR TOTAL; do
  printf '%-8s %3d lines\n' "$log" "$(wc -l <"$work/LOG/sms.txt.$log.Log")"
done
echo "-- failure log"
cat "$work/LOG/sms.txt.ERROR.Log"
echo "-- Sendrik.INI written by the run"
cat "$work/Sendrik.INI"

stop_smsc_simulator
echo
echo "== SendrikSMS with a window: 1,000 messages to an SMSC that answers after 10 ms"
start_smsc_simulator "$build" "$work" --latency-ms 10
awk 'BEGIN { for (i = 0; i < 1000; i++)
  printf "고객%04d,010-5555-%04d,02-555-0100,안녕하세요 고객님, 안내 %d번입니다.\n", i, i, i }' >"$work/big.txt"
for window in 1 32; do
  rm -rf "$work/LOG"
  start=$(date +%s.%N)
  (cd "$work" && SENDRIK_SMPP_WINDOW=$window "$build/sendrik_sms/app/SendrikSMS" \
    127.0.0.1 "$smsc_port" big.txt) || true
  awk -v s="$start" -v e="$(date +%s.%N)" -v w="$window" \
    'BEGIN { printf "window %3d: 1,000 messages in %.1f s (%.0f/s)\n", w, e - s, 1000 / (e - s) }'
done
echo "-- success log lines: $(wc -l <"$work/LOG/big.txt.SUCCESS.Log") (the same logs as with window 1)"

echo
echo "== SendrikSMS progress: the same list with --progress, standard error into a file"
echo "-- (on a terminal the line is redrawn in place; elsewhere nothing is written without --progress)"
rm -rf "$work/LOG"
(cd "$work" && "$build/sendrik_sms/app/SendrikSMS" --progress 127.0.0.1 "$smsc_port" big.txt \
  2>"$work/progress.txt") || true
cat "$work/progress.txt"
