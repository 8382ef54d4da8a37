#!/usr/bin/env bash
# SendrikSMS: a list of Korean messages sent through our SMSC simulator in one
# unattended run (without a display the window is drawn off screen).
set -euo pipefail
root=$1
build=$2

work=$(mktemp -d)
simulator_pid=
cleanup() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null && wait "$simulator_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

echo "== SendrikSMS: sending a sample list through the SMSC simulator"
cp "$root/sendrik_sms/app/demo/sms.txt" "$work/sms.txt"
# The simulator refuses one number, so the run shows a failure log too.
"$build/smsc_simulator/smsc_simulator" --port 0 --record "$work/accepted.txt" \
  --refuse 01099990000=69 >"$work/simulator.out" &
simulator_pid=$!
for _ in $(seq 100); do
  grep -q "listening on port" "$work/simulator.out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$work/simulator.out")
echo "SMSC simulator listening on 127.0.0.1:$port"

echo "-- the list (sms.txt)"
cat "$work/sms.txt"

echo "-- SendrikSMS 127.0.0.1 $port"
status=0
(cd "$work" && "$build/sendrik_sms/app/SendrikSMS" 127.0.0.1 "$port") || status=$?
echo "exit code $status (1: the server refused some messages)"

echo "-- what the SMSC simulator accepted (destination, source, data coding, text)"
cat "$work/accepted.txt"

echo "-- log summary (LOG/)"
for log in SUCCESS ERROR TOTAL; do
  file="$work/LOG/sms.txt.$log.Log"
  printf '%-8s %3d lines\n' "$log" "$(wc -l <"$file")"
done
echo "-- failure log"
cat "$work/LOG/sms.txt.ERROR.Log"
echo "-- Sendrik.INI written by the run"
cat "$work/Sendrik.INI"
