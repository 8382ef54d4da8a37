#!/usr/bin/env bash
# SendrikSMS timed as a whole process from outside, with nothing but the list
# in its folder (so every log is on, the defaults):
#  1. start-up to the first submit: a 100-entry list against an SMPP server of
#     the npm smpp package, RUNS times (first_submit.js);
#  2. 100,000 messages with a window of 32 and every log off, against the SMSC
#     simulator answering at once, beside the npm smpp client keeping 32
#     submits outstanding against the same simulator, each start to exit, RUNS
#     times each, alternating.
# Prints each run and the machine's load average beside it: the machine is
# shared, so compare the runs taken at the same load.
# Usage: process_benchmark.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
source "$root/scripts/lib/smsc_simulator.sh"
source "$root/bench/sendrik_sms_app/sender_runs.sh"
prepare_sender_runs "$build"

mkdir "$work/startup"
make_list 100 "$work/startup"
echo "start-up of a 100-entry list (ms from starting the process; CPU s; load = 1-min average)"
printf '%-5s %14s %10s %8s %8s %6s\n' run first-submit exit user system load
for run in $(seq "$runs"); do
  rm -rf "$work/startup/LOG"
  read -r first ended user system < <(NODE_PATH="$root/interop/node_modules" \
    node "$root/bench/sendrik_sms_app/first_submit.js" "$sender" "$work/startup")
  printf '%-5s %14s %10s %8s %8s %6s\n' "$run" "$first" "$ended" "$user" "$system" "$(load)"
done

entries=100000
mkdir "$work/window"
make_list "$entries" "$work/window"
printf '[LOG]\nSuccess Log=0\nFailure Log=0\nTotal Log=0\n' >"$work/window/Sendrik.INI"
start_smsc_simulator "$build" "$work"
message='안녕하세요 고객님. 주문하신 상품 1번이 오늘 발송되었습니다.'
echo
echo "$entries messages, window 32, logs off, SMSC simulator answering at once (whole processes)"
printf '%-5s %14s %14s %8s %6s\n' run SendrikSMS/s npm-smpp/s ratio load
for run in $(seq "$runs"); do
  (cd "$work/window" && timed "$work/ours.txt" env -u DISPLAY -u WAYLAND_DISPLAY \
    SENDRIK_SMPP_WINDOW=32 "$sender" 127.0.0.1 "$smsc_port")
  timed "$work/theirs.txt" \
    node "$root/interop/bench_client.js" "$smsc_port" "$entries" "$message" 32 0 >/dev/null
  awk -v n="$entries" -v r="$run" -v l="$(load)" -v a="$(cat "$work/ours.txt")" \
    -v b="$(cat "$work/theirs.txt")" \
    'BEGIN { printf "%-5s %14.0f %14.0f %7.2fx %6s\n", r, n / a, n / b, b / a, l }'
done
