# Runs of SendrikSMS against the SMSC simulator for the benchmark scripts.
# Source this file after scripts/lib/smsc_simulator.sh; run_seconds and send
# also need smsc_port, the simulator's port.
#
#   prepare_sender_runs BUILD_DIR
#                          builds SendrikSMS and the simulator, sets sender, and
#                          makes the folder $work, removed (with the simulator
#                          stopped) when the script exits
#   make_list ENTRIES [FOLDER]
#                          writes FOLDER/sms.txt (default $work): Korean names
#                          and messages of the usual length, every number distinct
#   load                   the machine's 1-minute load average
#   timed FILE COMMAND...  runs the command and writes its wall seconds to FILE, to the
#                          microsecond (/usr/bin/time counts hundredths, and a short run
#                          takes a few of them)
#   run_seconds            seconds from the first to the last stamp of the run's
#                          lines in the total log (first hand-over to last answer)
#   send ENTRIES [VARIABLE=VALUE...]
#                          one run of a fresh list with these variables; prints
#                          its seconds

prepare_sender_runs() {
  sender="$1/sendrik_sms/app/SendrikSMS"
  cmake --build "$1" --target SendrikSMS smsc_simulator >/dev/null
  work=$(mktemp -d)
  trap 'stop_smsc_simulator; rm -rf "$work"' EXIT
}

make_list() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++)
      printf "고객%06d,010-%04d-%04d,02-555-0100,안녕하세요 고객님. 주문하신 상품 %d번이 오늘 발송되었습니다.\n",
             i, int(i / 10000), i % 10000, i
  }' >"${2:-$work}/sms.txt"
}

load() { cut -d' ' -f1 /proc/loadavg; }

timed() {
  local file=$1 start status=0
  shift
  start=$EPOCHREALTIME
  "$@" || status=$?
  awk -v from="$start" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", to - from }' >"$file"
  return "$status"
}

run_seconds() {
  grep -a -e '전송된 문자열' -e '(전송 ' "$work/LOG/sms.txt.TOTAL.Log" |
    sed -n '1p;$p' | cut -c10-21 |
    awk -F: '{ t[NR] = $1 * 3600 + $2 * 60 + $3 } END { printf "%.3f", t[2] - t[1] }'
}

send() {
  local entries=$1
  shift
  make_list "$entries"
  rm -rf "$work/LOG"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$sender" 127.0.0.1 "$smsc_port" >/dev/null)
  run_seconds
}
