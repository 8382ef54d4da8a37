#!/usr/bin/env bash
# Looks at both programs' windows on a real X server with a window manager (Xvfb and IceWM, which
# honours the Motif hints), as a person would on a 1024 x 768 screen at scale 1 and 2: each
# window's caption and top-left corner start inside the screen's work area (and the whole frame
# lies inside where it fits), and
# the window manager offers exactly the actions its caption promises. The offscreen tests cannot
# see either. Prints one line per window; exits 1 when any check fails.
# Needs the packages of `bash scripts/setup.sh --tests`.
# Usage: window_check_x11.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/lib/smsc_simulator.sh"
for tool in Xvfb icewm xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "needs $tool: bash scripts/setup.sh --tests" >&2; exit 2; }
done
cmake --build "$build" --target vdhost fake_tlkdrv SendrikSMS sendrik_window smsc_simulator >/dev/null

work=$(mktemp -d)
x_pids=()
cleanup() {
  stop_smsc_simulator
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=
for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 2; }
export DISPLAY=$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pids+=($!)
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
icewm >"$work/icewm.log" 2>&1 &
x_pids+=($!)
for _ in $(seq 50); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break; sleep 0.1; done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check_window ID WHAT "ACTIONS OFFERED" "ACTIONS NOT OFFERED"
check_window() {
  local id=$1 what=$2 offered=$3 withheld=$4
  local area info ax ay aw ah x y w h left right top bottom fx fy fw fh actions action
  area=$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
  read -r ax ay aw ah _ <<<"$area"
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  for _ in $(seq 20); do xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '=' && break; sleep 0.1; done
  read -r left right top bottom <<<"$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
  # A window that fits lies wholly inside. Of a larger one the caption bar and the window's own
  # top-left corner must be inside; IceWM moves a window wider than the screen by itself so that
  # its client area starts at the screen's edge, its frame's thin border just outside.
  ((fy >= ay && x >= ax && y >= ay)) || fail "$what: its top-left lies outside the work area"
  ((fw > aw || (fx >= ax && fx + fw <= ax + aw))) || fail "$what: it does not fit across the work area"
  ((fh > ah || (fy >= ay && fy + fh <= ay + ah))) || fail "$what: it does not fit down the work area"
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  for action in $offered; do
    grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "$what: $action is not offered"
  done
  for action in $withheld; do
    ! grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "$what: $action is offered"
  done
  echo "$what: frame ${fw}x${fh} at $fx,$fy in the work area ${aw}x${ah} at $ax,$ay"
}

visible_window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1; }

# One dialog, opened from the Settings menu by the keyboard (DOWN entries below the first).
check_dialog() {
  local main=$1 down=$2 caption=$3 scale=$4 id
  xdotool windowactivate --sync "$main" key alt+f
  sleep 0.3
  for _ in $(seq "$down"); do xdotool key Down; done
  xdotool key Return
  id=$(visible_window "^$caption\$") || { fail "$caption did not open at scale $scale"; return; }
  check_window "$id" "$caption (scale $scale)" "MOVE CLOSE" "MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT"
  xdotool windowactivate --sync "$id" key Escape
}

check_vdhost() {
  local scale=$1 pid main
  mkdir -p "$work/vdhost$scale"
  (cd "$work/vdhost$scale" && QT_SCALE_FACTOR=$scale \
    VDHOST_TLKDRV="$build/vdhost/line/libfake_tlkdrv.so" exec "$build/vdhost/ui/vdhost") &
  pid=$!
  if main=$(visible_window '^VARDOMAT$'); then
    check_window "$main" "vdhost (scale $scale)" "MOVE MINIMIZE CLOSE" "MAXIMIZE_HORZ MAXIMIZE_VERT"
    check_dialog "$main" 1 "File setting" "$scale"
    check_dialog "$main" 2 "Communication" "$scale"
  else
    fail "vdhost showed no window at scale $scale"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

check_sendrik() {
  local scale=$1 pid id
  mkdir -p "$work/sendrik$scale"
  # Long enough for the window to stay up while it is looked at.
  awk -v entries=300000 '{ line[NR] = $0 } END { for (i = 0; i < entries; i++) print line[i % NR + 1] }' \
    "$root/sendrik_sms/app/demo/sms.txt" >"$work/sendrik$scale/sms.txt"
  start_smsc_simulator "$build" "$work/sendrik$scale"
  (cd "$work/sendrik$scale" && QT_SCALE_FACTOR=$scale exec "$build/sendrik_sms/app/SendrikSMS" \
    127.0.0.1 "$smsc_port" >/dev/null 2>&1) &
  pid=$!
  if id=$(visible_window '^SMS'); then
    check_window "$id" "SendrikSMS (scale $scale)" "MOVE" "CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT"
  else
    fail "SendrikSMS showed no window at scale $scale"
  fi
  wait "$pid" || true
  stop_smsc_simulator
}

for scale in 1 2; do
  check_vdhost "$scale"
  check_sendrik "$scale"
done
if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "every window is placed and captioned as its layout says"
