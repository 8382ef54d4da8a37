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
sender="$build/sendrik_sms/app/SendrikSMS"
source "$root/scripts/lib/smsc_simulator.sh"
cmake --build "$build" --target SendrikSMS smsc_simulator >/dev/null

work=$(mktemp -d)
trap 'stop_smsc_simulator; rm -rf "$work"' EXIT
start_smsc_simulator "$build" "$work" --latency-ms "$latency"

make_list() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++)
      printf "고객%06d,010-%04d-%04d,02-555-0100,안녕하세요 고객님. 주문하신 상품 %d번이 오늘 발송되었습니다.\n",
             i, int(i / 10000), i % 10000, i
  }' >"$work/sms.txt"
}

# Seconds between the first and the last stamp of the run's lines in the total log.
run_seconds() {
  grep -a -e '전송된 문자열' -e '(전송 ' "$work/LOG/sms.txt.TOTAL.Log" |
    sed -n '1p;$p' | cut -c10-21 |
    awk -F: '{ t[NR] = $1 * 3600 + $2 * 60 + $3 } END { printf "%.3f", t[2] - t[1] }'
}

# send ENTRIES [VARIABLE=VALUE...]: one run of the sender; prints its seconds.
send() {
  local entries=$1
  shift
  make_list "$entries"
  rm -rf "$work/LOG"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$sender" 127.0.0.1 "$smsc_port" >/dev/null)
  run_seconds
}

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
