#!/usr/bin/env bash
# SendrikSMS.exe under wine64 stopped and kept out the way the Linux program is, each row run by
# both programs on the same Korean list in code page 949 against their own Linux SMSC simulators:
# - a stop by Ctrl+C (SIGINT to the wine process, which wine hands to the console handler) while
#   an answer is held back: exit code 6 and the stop text, then --resume sends only the rest;
# - a second run on a list whose lock the first run holds: exit code 5, the lock text, nothing
#   sent and the first run's journal untouched; once the first is killed outright, a --resume
#   takes the lock;
# - a misspelt SENDRIK_SMPP_ variable in the environment (one the Windows C runtime holds): exit code
#   4 and its text, without its value, and nothing sent.
# The logs of the two programs must be the same bytes but their time stamps.
# Usage: windows_sender_stops.sh WINDOWS_BUILD WINE_PREFIX LINUX_BUILD LOCALES WORK
#   WINDOWS_BUILD: the x86-64 build; WINE_PREFIX: a prepared prefix; LINUX_BUILD: a built Linux
#   tree (the SMSC simulator and SendrikSMS); LOCALES: a LOCPATH holding ko_KR.UTF-8 and
#   ko_KR.CP949; WORK: a folder made anew for the rows.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
windows_build=$1 prefix=$2 linux_build=$3 locales=$4 work=$5
# shellcheck source=scripts/lib/smsc_simulator.sh
source "$root/scripts/lib/smsc_simulator.sh"

entries=40
# The simulator holds back every answer from this submit on, long enough for the stop to come
# while the answer is outstanding. It refuses entry 8, before that: when it has accepted
# stall_at - 1 messages, entry stall_at has arrived.
stall_at=10 stall_s=5
refused=01055550007

simulators=()
finish() {
  local pid
  for pid in "${simulators[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap finish EXIT

# Starts a simulator in FOLDER with OPTIONS; sets port.
simulator() {
  local folder=$1
  shift
  mkdir -p "$folder"
  start_smsc_simulator "$linux_build" "$folder" --record "$folder/accepted.txt" \
    --refuse "$refused=69" "$@" || return 1
  simulators+=("$smsc_pid")
  port=$smsc_port
}

# The program of PLATFORM (linux or windows) in its locale, one message in flight at a time, so
# that a stop always comes with one answer outstanding.
sender_command() {
  case $1 in
    linux)
      command=(env "LOCPATH=$locales" LC_ALL=ko_KR.CP949 SENDRIK_SMPP_WINDOW=1
        "$linux_build/sendrik_sms/app/SendrikSMS")
      ;;
    windows)
      command=(env -u LC_ALL -u DISPLAY "WINEPREFIX=$prefix" WINEDEBUG=-all
        "WINEDLLOVERRIDES=mscoree,mshtml=" "LOCPATH=$locales" LANG=ko_KR.UTF-8
        SENDRIK_SMPP_WINDOW=1 /usr/lib/wine/wine64
        "$windows_build/sendrik_sms/app/SendrikSMS.exe")
      ;;
  esac
}

# Runs PLATFORM's program in FOLDER with ARGS, its output to FOLDER/NAME.out; sets status.
run_sender() {
  local platform=$1 folder=$2 name=$3 command
  shift 3
  sender_command "$platform"
  status=0
  (cd "$folder" && exec "${command[@]}" "$@") >"$folder/$name.out" 2>&1 || status=$?
}

# The same in the background; sets sender to the program's own process (for wine, the wine
# process that a signal must reach).
start_sender() {
  local platform=$1 folder=$2 name=$3 command
  shift 3
  sender_command "$platform"
  (cd "$folder" && exec "${command[@]}" "$@") >"$folder/$name.out" 2>&1 &
  sender=$!
}

lines_of() {
  if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi
}

# Waits until FILE has COUNT lines (at most 20 s) while the program started last still runs;
# OUTPUT is what it said.
wait_for_lines() {
  local file=$1 count=$2 output=$3
  for _ in $(seq 200); do
    [ "$(lines_of "$file")" -ge "$count" ] && return 0
    kill -0 "$sender" 2>/dev/null || break
    sleep 0.1
  done
  echo "FAIL: $file did not reach $count lines; the program said:" >&2
  cat "$output" >&2
  return 1
}

# What the program said, without the note that it runs without a window and without the CR of
# the Windows lines, in UTF-8.
said() {
  tr -d '\r' <"$1" | grep -v 'running without a window$' | iconv -f CP949 -t UTF-8
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

expect_status() {
  local what=$1 expected=$2 output=$3
  if [ "$status" != "$expected" ]; then
    fail "$what: exit code $status, not $expected; its output:"
    cat "$output" >&2
  fi
}

expect_said() {
  local what=$1 output=$2 text=$3
  said "$output" | grep -qF -- "$text" || { fail "$what did not say \"$text\"; it said:"; said "$output" >&2; }
}

# The logs of the Linux and the Windows run in their LOG folders, but the first 21 bytes of a line,
# its time stamp (20270104-19:42:04.613), and every byte in code page 949.
expect_same_logs() {
  local what=$1 linux=$2 windows=$3 log
  for log in SUCCESS ERROR TOTAL UNCERTAIN; do
    [ -e "$linux/LOG/list.txt.$log.Log" ] || [ -e "$windows/LOG/list.txt.$log.Log" ] || continue
    if ! cmp -s <(cut -c22- "$linux/LOG/list.txt.$log.Log") \
                <(cut -c22- "$windows/LOG/list.txt.$log.Log") ||
       ! iconv -f CP949 -t UTF-8 "$windows/LOG/list.txt.$log.Log" >/dev/null; then
      fail "$what: list.txt.$log.Log differs from the Linux run's (in $windows)"
    fi
  done
}

# Every destination the simulator in FOLDER accepted, each once, and COUNT of them.
expect_accepted_once() {
  local what=$1 folder=$2 count=$3 twice
  twice=$(cut -f1 "$folder/accepted.txt" | sort | uniq -d)
  [ -z "$twice" ] || fail "$what: sent twice: $twice"
  [ "$(lines_of "$folder/accepted.txt")" = "$count" ] ||
    fail "$what: $(lines_of "$folder/accepted.txt") messages accepted, not $count"
}

list() {
  awk -v n="$entries" 'BEGIN { for (i = 0; i < n; i++)
    printf "가입자%02d,010-5555-%04d,02-555-0199,%d번째 예약이 확인되었습니다. 감사합니다.\n", i, i, i + 1 }' |
    iconv -f UTF-8 -t CP949
}

# Ctrl+C while the answer to entry 10 is held back: the run waits for it, logs it and stops after
# it; --resume, against the same simulator, sends entries 11 to 40.
stop_and_resume() {
  local platform=$1 folder=$work/stop/$1
  mkdir -p "$folder"
  list >"$folder/list.txt"
  simulator "$folder/smsc" --stall-after "$stall_at" --stall-s "$stall_s" || return 1
  start_sender "$platform" "$folder" stopped 127.0.0.1 "$port" list.txt
  wait_for_lines "$folder/smsc/accepted.txt" $((stall_at - 1)) "$folder/stopped.out" ||
    { kill -KILL "$sender" 2>/dev/null; return 1; }
  kill -INT "$sender"
  status=0
  wait "$sender" || status=$?
  expect_status "$platform run stopped by Ctrl+C" 6 "$folder/stopped.out"
  expect_said "$platform run stopped by Ctrl+C" "$folder/stopped.out" \
    "the run was stopped by SIGINT after entry $stall_at of $entries; entries $((stall_at + 1)) to $entries were not sent"
  [ -f "$folder/LOG/list.txt.JOURNAL" ] || fail "$platform run stopped by Ctrl+C left no journal"
  grep -q "^Port=$port" "$folder/Sendrik.INI" || fail "$platform run stopped by Ctrl+C wrote no settings"
  cp -r "$folder/LOG" "$folder/LOG.stopped"

  run_sender "$platform" "$folder" resumed --resume 127.0.0.1 "$port" list.txt
  # The list's refusal of entry 8, made by the stopped run, still counts when its run ends.
  expect_status "$platform --resume after Ctrl+C" 1 "$folder/resumed.out"
  expect_accepted_once "$platform --resume after Ctrl+C" "$folder/smsc" $((entries - 1))
  [ ! -e "$folder/LOG/list.txt.JOURNAL" ] || fail "$platform --resume left the journal of a finished run"
}

# A second run on the list while the first is held at its first answer: kept out and nothing
# changed. Then the first is killed outright (kill -9) and a --resume gets the lock.
held_lock() {
  local platform=$1 folder=$work/lock/$1 held free journal
  mkdir -p "$folder"
  list >"$folder/list.txt"
  simulator "$folder/held" --stall-after 1 --stall-s 120 || return 1
  held=$port
  simulator "$folder/free" || return 1
  free=$port
  start_sender "$platform" "$folder" holder 127.0.0.1 "$held" list.txt
  wait_for_lines "$folder/held/accepted.txt" 1 "$folder/holder.out" ||
    { kill -KILL "$sender" 2>/dev/null; return 1; }
  journal=$(cksum <"$folder/LOG/list.txt.JOURNAL")

  run_sender "$platform" "$folder" second 127.0.0.1 "$free" list.txt
  expect_status "$platform second run on a held list" 5 "$folder/second.out"
  expect_said "$platform second run on a held list" "$folder/second.out" \
    "another SendrikSMS run is sending this list (it holds $(lock_path "$platform" "$folder")); nothing was sent"
  [ "$(lines_of "$folder/free/accepted.txt")" = 0 ] || fail "$platform second run on a held list sent messages"
  [ "$(cksum <"$folder/LOG/list.txt.JOURNAL")" = "$journal" ] ||
    fail "$platform second run on a held list changed the journal"

  kill -KILL "$sender"
  wait "$sender" 2>/dev/null || true
  run_sender "$platform" "$folder" resumed --resume 127.0.0.1 "$free" list.txt
  said "$folder/resumed.out" | grep -q 'another SendrikSMS run' &&
    fail "$platform --resume after the holder was killed found the list still locked"
  echo "$status" >"$folder/resumed.status"
  # Entry 1 went out without an answer: uncertain, written down and not sent again; entry 8 is
  # refused.
  [ "$(lines_of "$folder/LOG/list.txt.UNCERTAIN.Log")" = 1 ] ||
    fail "$platform --resume after a kill: not the one entry in flight in the uncertain log"
  expect_accepted_once "$platform --resume after a kill" "$folder/free" $((entries - 2))
}

misspelt_variable() {
  local platform=$1 folder=$work/variable/$1
  mkdir -p "$folder"
  list >"$folder/list.txt"
  simulator "$folder/smsc" || return 1
  SENDRIK_SMPP_PASWORD=Zq9secr run_sender "$platform" "$folder" refused 127.0.0.1 "$port" list.txt
  expect_status "$platform run with SENDRIK_SMPP_PASWORD" 4 "$folder/refused.out"
  expect_said "$platform run with SENDRIK_SMPP_PASWORD" "$folder/refused.out" \
    "SENDRIK_SMPP_PASWORD: unknown SMPP gateway variable"
  ! grep -q Zq9 "$folder/refused.out" || fail "$platform run with SENDRIK_SMPP_PASWORD showed its value"
  [ "$(lines_of "$folder/smsc/accepted.txt")" = 0 ] || fail "$platform run with SENDRIK_SMPP_PASWORD sent messages"
}

# The lock file as the program names it: Windows names it by its drive, wine's Z: for /.
lock_path() {
  if [ "$1" = windows ]; then
    local path="Z:$2/LOG/list.txt.lock"
    echo "${path//\//\\}"
  else
    echo "$2/LOG/list.txt.lock"
  fi
}

rm -rf "$work" && mkdir -p "$work"
for platform in linux windows; do
  stop_and_resume "$platform" || failures=$((failures + 1))
  held_lock "$platform" || failures=$((failures + 1))
  misspelt_variable "$platform" || failures=$((failures + 1))
done
expect_same_logs "stopped by Ctrl+C" "$work/stop/linux/LOG.stopped" "$work/stop/windows/LOG.stopped"
expect_same_logs "resumed after Ctrl+C" "$work/stop/linux" "$work/stop/windows"
expect_same_logs "resumed after a kill" "$work/lock/linux" "$work/lock/windows"
[ "$(cat "$work/lock/linux/resumed.status")" = "$(cat "$work/lock/windows/resumed.status")" ] ||
  fail "--resume after a kill: exit code $(cat "$work/lock/windows/resumed.status") under wine, $(cat "$work/lock/linux/resumed.status") on Linux"
exit $((failures > 0))
