#!/usr/bin/env bash
# Uses the installed Debian packages as a user would: each program starts from the system's
# folders, SendrikSMS finds its window and vdhost its window and line library in their own folders,
# and a C program builds with pkg-config against the installed library and runs.
# Usage: try_installed.sh SOURCE_DIR WORK_DIR LINE_LIBRARY_DIR
set -euo pipefail
root=$1
work=$2
line_library_dir=$3
mkdir -p "$work"
cd "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for program in SendrikSMS vdhost; do
  echo "$ $program --version"
  QT_QPA_PLATFORM=offscreen "$program" --version || fail "$program --version"
done
for program in smsc_simulator ht_emulator bcdconv-tool; do
  echo "$ $program --version"
  "$program" --version || fail "$program --version"
done
# With a display named, SendrikSMS loads its window from the package's folder: a server that is not
# there is reported as the window program reports it, not with a run that had to go without its
# window.
status=0
QT_QPA_PLATFORM=offscreen SendrikSMS 127.0.0.1 1 2>"$work/sendrik.err" || status=$?
if grep -q "window cannot be shown" "$work/sendrik.err"; then
  fail "SendrikSMS did not find its window: $(cat "$work/sendrik.err")"
fi
grep -q "SMS Server와 연결이 되지 않았습니다" "$work/sendrik.err" ||
  fail "SendrikSMS against no server (exit code $status): $(cat "$work/sendrik.err")"
out=$(bcdconv-tool pack 12345) || fail "bcdconv-tool did not run"
[ "$out" = 123435 ] || fail "bcdconv-tool pack 12345 printed '$out'"

# An AUTO run on a device that is not there: the line library loads (from the package's folder,
# nothing else names one) and its open fails, so the run ends at once with the open error.
[ -f "$line_library_dir/libtlkdrv.so" ] || fail "no line library in $line_library_dir"
status=0
env -u VDHOST_TLKDRV -u DISPLAY -u WAYLAND_DISPLAY TLKDRV_PORT0="$work/no-such-line" \
  timeout 60 vdhost AUTO 2>"$work/vdhost.err" || status=$?
if grep -q "line library could not be loaded" "$work/vdhost.err"; then
  fail "vdhost did not find its line library: $(cat "$work/vdhost.err")"
fi
[ "$status" -eq 2 ] || fail "vdhost AUTO without a line ended with $status, not 2: $(cat "$work/vdhost.err")"
# The same with a display named: vdhost loads its window from the same folder of its own.
status=0
env -u VDHOST_TLKDRV QT_QPA_PLATFORM=offscreen TLKDRV_PORT0="$work/no-such-line" \
  timeout 60 vdhost AUTO 2>"$work/vdhost_window.err" || status=$?
if grep -q "window cannot be shown" "$work/vdhost_window.err"; then
  fail "vdhost did not find its window: $(cat "$work/vdhost_window.err")"
fi
[ "$status" -eq 2 ] ||
  fail "vdhost AUTO in its window without a line ended with $status, not 2: $(cat "$work/vdhost_window.err")"

echo "$ cc bcdconv_user.c \$(pkg-config --cflags --libs bcdconv)"
# shellcheck disable=SC2046 # the flags are words
cc -std=c11 -Wall -Wextra -Werror "$root/tests/install/bcdconv_user.c" \
  $(pkg-config --cflags --libs bcdconv) -o "$work/bcdconv_user" || fail "bcdconv_user did not build"
out=$("$work/bcdconv_user") || fail "bcdconv_user failed: $out"
[ "$out" = "123435 12345" ] || fail "bcdconv_user printed '$out'"
found=$(ldd "$work/bcdconv_user" | awk '$1 == "libbcdconv.so.1" { print $3 }')
[ "$(realpath "$found")" = "$(realpath "/usr/lib/$(gcc -print-multiarch)/libbcdconv.so.1")" ] ||
  fail "bcdconv_user finds the library at '$found'"

((failures == 0))
