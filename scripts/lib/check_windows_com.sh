#!/usr/bin/env bash
# SendrikSMS.exe with backend = com under wine64, against our own SMS COM server
# (sms_com_server.dll), which records every call it is given and answers as its environment asks:
#   not registered  the program's error text, exit code 4, and Sendrik.INI still written
#   the list        the SMPP run's list: every message handed over with its digits and its Hangul
#                   text, one refused; the logs those of the SMPP run, time stamps aside; exit 1
#   not connected   a connect result other than 1: the program's not-connected text, nothing handed
#                   over, exit 2
#   a failing call  the server's own error description shown, the run stopped there, exit 4
#   a cut character a text cut inside a Hangul character at byte 80 reaches the server without it
# Usage: check_windows_com.sh WINDOWS_BUILD WINE_PREFIX LOCALES SMPP_RUN
#   WINDOWS_BUILD: the x86-64 build; WINE_PREFIX: a prepared prefix, in which the server is
#   registered here; LOCALES: a LOCPATH holding ko_KR.UTF-8; SMPP_RUN: the folder of the run
#   against the SMSC simulator (list.txt, and windows/LOG with its logs).
set -euo pipefail
windows_build=$1 prefix=$2 locales=$3 smpp_run=$4
wine=/usr/lib/wine/wine64
wine_env=(env -u DISPLAY -u LC_ALL "WINEPREFIX=$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
program=$windows_build/sendrik_sms/app/SendrikSMS.exe
server=$windows_build/sms_com_server/sms_com_server.dll
class='HKCR\CLSID\{79FD5C6B-AFF6-4117-8BE4-EE38E4E25B51}'
work=$(cd "$windows_build/.." && pwd)/com-backend
failures=0

fail() {
  echo "FAIL: COM backend, $*" >&2
  failures=$((failures + 1))
}

# The program with 949 as its ANSI code page, in a folder of its own per row; the server records
# into calls.txt there. Sets status; what the program printed is in output.txt, in UTF-8.
send_with_com() {
  local row=$1
  shift
  status=0
  (cd "$work/$row" && "${wine_env[@]}" LOCPATH="$locales" LANG=ko_KR.UTF-8 \
    SENDRIK_SMPP_BACKEND=com SMS_COM_SERVER_RECORD="Z:$work/$row/calls.txt" "$@" \
    "$wine" "$program" 127.0.0.1 5001 list.txt) >"$work/$row/output.cp949" 2>&1 || status=$?
  tr -d '\r' <"$work/$row/output.cp949" | iconv -f CP949 -t UTF-8 >"$work/$row/output.txt" ||
    fail "$row: the program's output is not in code page 949"
}

# A program that wine cannot start exits 53 without a word: the output must say what is expected.
expect_output() {
  local row=$1 expected=$2
  if [ "$(grep -v 'running without a window$' "$work/$row/output.txt")" != "$expected" ]; then
    fail "$row: exit code $status, its output:"$'\n'"$(cat "$work/$row/output.txt")"
  fi
}

expect_status() {
  [ "$status" = "$2" ] || fail "$1: exit code $status, not $2"
}

# What the server must have been given for a list in code page 949: the connection, then each
# entry's digits, its text filled with spaces to 80 bytes and its callback's digits.
expected_calls() {
  printf 'ConnectToServer\t127.0.0.1\t5001\n'
  LC_ALL=C awk -F, '{
    text = $0; sub(/^[^,]*,[^,]*,[^,]*,/, "", text)
    while (length(text) < 80) text = text " "
    number = $2; callback = $3; gsub(/[^0-9]/, "", number); gsub(/[^0-9]/, "", callback)
    printf "SendSMS\t%s\t%s\t%s\n", number, text, callback }' "$1" | iconv -f CP949 -t UTF-8
}

make_row() {
  mkdir -p "$work/$1"
  cp "${2:-$smpp_run/list.txt}" "$work/$1/list.txt"
}

register_server() {
  "${wine_env[@]}" "$wine" reg add "$class\\InprocServer32" /ve /d "Z:${server//\//\\}" /f >/dev/null
  "${wine_env[@]}" "$wine" reg add "$class\\InprocServer32" /v ThreadingModel /d Apartment /f \
    >/dev/null
}

unregister_server() {
  "${wine_env[@]}" "$wine" reg delete "$class" /f >/dev/null 2>&1 || true
}

# The prefix is left as it was found: the gateway's unit tests expect no SMS COM server in it.
rm -rf "$work" && mkdir -p "$work"
unregister_server
trap unregister_server EXIT

# On wine the system has no text for "class not registered" and the program names its number.
make_row not-registered
send_with_com not-registered
expect_status not-registered 4
expect_output not-registered "SendrikSMS: error: COM error 0x80040154"
grep -q '^IP Address=127.0.0.1' "$work/not-registered/Sendrik.INI" ||
  fail "not-registered: Sendrik.INI was not written back"
[ ! -e "$work/not-registered/calls.txt" ] || fail "not-registered: the server was called"

register_server

make_row list
send_with_com list SMS_COM_SERVER_REFUSE=01055550007=69
expect_status list 1
expect_output list ""
cmp -s <(expected_calls "$work/list/list.txt") "$work/list/calls.txt" ||
  fail "list: the server was not given every message as the list holds it (in $work/list)"
for log in SUCCESS ERROR TOTAL; do
  # The first 21 bytes of a line are its time stamp.
  cmp -s <(cut -c22- "$smpp_run/windows/LOG/list.txt.$log.Log") \
         <(cut -c22- "$work/list/LOG/list.txt.$log.Log") ||
    fail "list: list.txt.$log.Log differs from the SMPP run's (in $work/list)"
done

make_row not-connected
send_with_com not-connected SMS_COM_SERVER_CONNECT=0
expect_status not-connected 2
expect_output not-connected "SendrikSMS: SMS Server와 연결이 되지 않았습니다."
cmp -s <(expected_calls "$work/not-connected/list.txt" | head -1) "$work/not-connected/calls.txt" ||
  fail "not-connected: the server was given more than the connection"

make_row failing-call
send_with_com failing-call "SMS_COM_SERVER_FAIL=01055550003=게이트웨이가 응답하지 않습니다"
expect_status failing-call 4
grep -q '^SendrikSMS: error: .*: 게이트웨이가 응답하지 않습니다$' "$work/failing-call/output.txt" ||
  fail "failing-call: the server's description was not shown:"$'\n'"$(cat "$work/failing-call/output.txt")"
cmp -s <(expected_calls "$work/failing-call/list.txt" | head -5) "$work/failing-call/calls.txt" ||
  fail "failing-call: the run did not stop at the failing message"
[ "$(wc -l <"$work/failing-call/LOG/list.txt.SUCCESS.Log")" = 3 ] ||
  fail "failing-call: not the three messages before it in the success log"

# One byte and 40 Hangul characters are 81 bytes: the field's cut leaves half of the last one,
# which the server must never see; a space fills the field's 80th byte instead.
make_row cut-character /dev/null
awk 'BEGIN { printf "고객,010-5555-0001,02-555-0100,A"; for (i = 0; i < 40; i++) printf "가"; print "" }' |
  iconv -f UTF-8 -t CP949 >"$work/cut-character/list.txt"
send_with_com cut-character
expect_status cut-character 0
[ "$(cut -f3 <(sed -n 2p "$work/cut-character/calls.txt"))" = "A$(printf '가%.0s' $(seq 39)) " ] ||
  fail "cut-character: the server was given $(sed -n 2p "$work/cut-character/calls.txt")"

exit $((failures > 0))
