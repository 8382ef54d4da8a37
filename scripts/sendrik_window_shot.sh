#!/usr/bin/env bash
# Draws the real SendrikSMS window at the end of a run of the demo list, repeated to six-digit
# counts, and saves it as docs/sendrik_sms_window.png. Needs no display.
# Usage: sendrik_window_shot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/lib/smsc_simulator.sh"
cmake --build "$build" --target sendrik_window_shot smsc_simulator >/dev/null

work=$(mktemp -d)
trap 'stop_smsc_simulator; rm -rf "$work"' EXIT
# The sample list repeated to 123,456 entries, so that the picture shows six-digit counts.
awk -v entries=123456 '{ line[NR] = $0 } END { for (i = 0; i < entries; i++) print line[i % NR + 1] }' \
  "$root/sendrik_sms/app/demo/sms.txt" >"$work/sms.txt"
start_smsc_simulator "$build" "$work" --record "$work/accepted.txt" --refuse 01099990000=69

status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen \
  "$build/sendrik_sms/app/sendrik_window_shot" "$root/docs/sendrik_sms_window.png" \
  127.0.0.1 "$smsc_port") || status=$?
# 1: the demo list has a refused number on purpose.
[ "$status" -le 1 ] || { echo "the run failed with exit code $status" >&2; exit 1; }
echo "saved docs/sendrik_sms_window.png"
