#!/usr/bin/env bash
# Whole unattended runs of vdhost.exe under wine64, with our tlkdrv.dll beside it, on COM1 mapped to
# a pseudo-terminal whose other side is the Linux HT emulator; each scenario is run by the Linux
# vdhost too, with its libtlkdrv.so, on a line of its own. Each run must move the files byte for
# byte, end with the scenario's exit code and leave nothing partial, a second start in the folder a
# run holds must be refused, and the two run records must be the same line for line but their time
# stamps and durations.
# Usage: check_windows_host.sh WINDOWS_BUILD WINE_PREFIX LINUX_BUILD
#   WINDOWS_BUILD: the x86-64 build (vdhost/ui/vdhost.exe, tlkdrv/tlkdrv.dll); WINE_PREFIX: a
#   prepared prefix, whose COM1 is mapped here; LINUX_BUILD: a built Linux tree (vdhost,
#   libtlkdrv.so, ht_emulator).
set -euo pipefail
windows_build=$1 prefix=$2 linux_build=$3
wine=/usr/lib/wine/wine64
wine_env=(env -u DISPLAY -u VDHOST_TLKDRV -u VDHOST_LOG -u TLKDRV_PORT0 -u TLKDRV_PORT1
  "WINEPREFIX=$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
linux_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u VDHOST_LOG
  "VDHOST_TLKDRV=$linux_build/tlkdrv/libtlkdrv.so")
emulator_program=$linux_build/ht_emulator/ht_emulator
for file in "$windows_build/vdhost/ui/vdhost.exe" "$windows_build/tlkdrv/tlkdrv.dll" \
            "$linux_build/vdhost/ui/vdhost" "$linux_build/tlkdrv/libtlkdrv.so" "$emulator_program"; do
  [ -e "$file" ] || { echo "missing $file" >&2; exit 1; }
done

work=$(mktemp -d)
emulator=
host=
failures=0
# A failed check keeps the runs' folders for a look.
finish() {
  for pid in $host $emulator; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  # The server started below stays otherwise: it was told to.
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  if ((failures)); then
    echo "the runs are in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap finish EXIT

# The Windows program as installed: the line library beside it, found there by its name.
mkdir "$work/bin"
cp "$windows_build/vdhost/ui/vdhost.exe" "$windows_build/tlkdrv/tlkdrv.dll" "$work/bin/"
# The emulator makes this link to its pseudo-terminal afresh for every run; COM1 stays mapped to
# it, and the mapping is read when wine's services start.
link=$work/line
"${wine_env[@]}" "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$link" /f >/dev/null
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
# Started here, so that what it prints goes to a log of its own and not to the first program's
# standard error: each emulator that ends hangs up the pseudo-terminal the server holds open, and
# the hang-up makes it write out its objects.
WINEPREFIX=$prefix /usr/lib/wine/wineserver -p >"$work/wineserver.log" 2>&1

# Lines of HOSTPC.INI: 19200 bit/s 8N1 on the first port, answers within 3 s, blocks within 2 s, the
# boxes and retries given; the host's folders relative to its start folder, the same text for
# both programs.
host_pc_ini() {
  local boxes=$1 retries=$2 append=$3
  printf 'HOSTPC.INI%02d0004080001030002000%02d\r\napp\r\nrecv\r\nsend\r\nALL\r\nHOSTPCID.INF\r\n%s\r\n' \
    "$boxes" "$retries" "$append"
}

# Bytes of every value, different in every file, so a shifted or repeated block shows; each file is
# compared with a copy kept aside.
data() {
  head -c "$1" /dev/urandom
}

wait_for() {
  local what=$1 limit=$2
  for _ in $(seq "$limit"); do
    eval "$what" && return 0
    sleep 0.1
  done
  return 1
}

# A received file under way lies under a hidden temporary name in the receive folder.
transfer_under_way() {
  find "$1/host/recv" -name '.*' -type f -size +0 | grep -q .
}

# Becomes the side's program in root/host with the arguments given: run it in a subshell of its
# own, whose process number is then the program's.
start_host() {
  local side=$1 root=$2
  shift 2
  cd "$root/host"
  if [ "$side" = windows ]; then
    exec "${wine_env[@]}" "$wine" "$work/bin/vdhost.exe" "$@" >/dev/null
  fi
  exec "${linux_env[@]}" TLKDRV_PORT0="$link" "$linux_build/vdhost/ui/vdhost" "$@" >/dev/null
}

# While the run holds its start folder, a second start there must do nothing but say who holds it
# (its record is turned off, so that the run's own stays as it is).
second_start_refused() {
  local side=$1 root=$2 code=0
  (start_host "$side" "$root" --no-log AUTO) 2>"$root/second.err" || code=$?
  [ "$code" = 6 ] && grep -q 'Another vdhost is running in this folder (process [0-9]*)' "$root/second.err" ||
    fail "$side: a second start in the held folder ended with $code: $(tr -d '\r' <"$root/second.err")"
}

# One run of the scenario in root/host by side (linux or windows), the HTs given as the emulator's
# --ht words with their folders under root; stop=sigint ends it by SIGINT once a received file is
# under way. Sets status and leaves the host's standard error in root/err and the emulator's
# account in root/emulator.log.
run_side() {
  local side=$1 root=$2 paced=$3 stop=$4
  shift 4
  local words=() spec
  for spec in "$@"; do
    words+=(--ht "${spec//@/$root/}")
  done
  rm -f "$link"
  # The emulator stays until it is ended here: one that left after its last release would hang up
  # the line under wine's read of the release's answer.
  if [ "$paced" = paced ]; then
    "$emulator_program" --link "$link" --speed 19200 "${words[@]}" >"$root/emulator.log" 2>&1 &
  else
    "$emulator_program" --link "$link" --unpaced "${words[@]}" >"$root/emulator.log" 2>&1 &
  fi
  emulator=$!
  wait_for '[ -e "$link" ]' 50 || { echo "FAIL: the HT emulator made no line" >&2; return 1; }
  start_host "$side" "$root" AUTO 2>"$root/err" &
  host=$!
  if [ "$stop" = sigint ]; then
    # Bounds a hang (four minutes); it times nothing.
    wait_for "transfer_under_way '$root'" 2400 || echo "no transfer was seen under way" >>"$root/err"
    second_start_refused "$side" "$root"
    kill -INT "$host" 2>/dev/null || true
  fi
  status=0
  wait "$host" || status=$?
  host=
  kill "$emulator" 2>/dev/null || true
  wait "$emulator" 2>/dev/null || true
  emulator=
}

# The record as both programs must write it: the time stamp (its first 20 characters) and each
# job's duration masked, and for a stopped transfer what it had moved by then.
record_texts() {
  cut -c21- "$1" | sed -E -e 's/, [0-9]+\.[0-9] s, /, # s, /' \
    -e 's/^(job: [^,]*, [^,]*, ).*(, # s, Stopped)$/\1*\2/'
}

fail() {
  echo "FAIL: $scenario: $*" >&2
  failures=$((failures + 1))
}

# Without a window module the Windows program says once that it runs without a window (its lines
# end in CR LF there); no scenario shows a box, so nothing else may stand on standard error.
check_err() {
  local side=$1 root=$2 text
  text=$(tr -d '\r' <"$root/err")
  [ "$side" = windows ] && text=$(grep -v 'running without a window$' <<<"$text" || true)
  [ -z "$text" ] || fail "$side wrote on standard error: $text"
}

# scenario NAME EXIT BOXES RETRIES APPEND PACED STOP HT...: runs both sides; the files the
# scenario lays out (prepare_NAME ROOT) and what must stand afterwards (check_NAME ROOT SIDE) are
# its own functions.
scenario() {
  scenario=$1
  local exit_code=$2 boxes=$3 retries=$4 append=$5 paced=$6 stop=$7 side root
  shift 7
  for side in linux windows; do
    root=$work/$scenario/$side
    mkdir -p "$root"/host/{app,recv,send} "$root"/{ht1,ht2,ht_end,original}
    host_pc_ini "$boxes" "$retries" "$append" >"$root/host/HOSTPC.INI"
    printf 'HOSTPCID.INF\r\n&&&&&&,,,\r\n' >"$root/host/HOSTPCID.INF"
    "prepare_$scenario" "$root"
    run_side "$side" "$root" "$paced" "$stop" "$@" || { fail "$side did not run"; continue; }
    [ "$status" = "$exit_code" ] ||
      fail "$side exit code $status, not $exit_code"$'\n'"$(cat "$root/err" "$root/emulator.log")"
    check_err "$side" "$root"
    "check_$scenario" "$root" "$side"
  done
  if ! diff <(record_texts "$work/$scenario/linux/host/VDHOST.LOG") \
            <(record_texts "$work/$scenario/windows/host/VDHOST.LOG") >"$work/$scenario/record.diff"; then
    fail "the Windows run record differs from the Linux one:"$'\n'"$(cat "$work/$scenario/record.diff")"
  fi
  [ -s "$work/$scenario/linux/host/VDHOST.LOG" ] || fail "no run record"
}

# same_file SIDE EXPECTED FOUND
same_file() {
  cmp -s "$2" "$3" || fail "$1: ${3#"$work/"} is not ${2#"$work/"} byte for byte"
}

# Exactly these file names (hidden ones too) in the folder.
only_files() {
  local side=$1 folder=$2 found
  shift 2
  found=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
  [ "$found" = "$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
    fail "$side: ${folder#"$work/"} holds: $found"
}

emulator_said() {
  grep -qF "$3" "$2/emulator.log" || fail "$1: the emulator did not say \"$3\""
}

# Box 1 sends two files to the host, box 2 gets two from it; the last one ends on a padding byte.
prepare_files_both_ways() {
  data 3000 >"$1/ht1/A.DAT"
  data 1029 >"$1/ht1/B.TXT"
  data 2100 >"$1/host/send/P1.LOD"
  { data 130; printf '\032\032'; } >"$1/host/send/NOTE.TXT"
  cp "$1"/ht1/* "$1"/host/send/* "$1/original/"
}
check_files_both_ways() {
  local root=$1 side=$2 name
  for name in A.DAT B.TXT; do same_file "$side" "$root/original/$name" "$root/host/recv/$name"; done
  for name in P1.LOD NOTE.TXT; do same_file "$side" "$root/original/$name" "$root/ht2/$name"; done
  only_files "$side" "$root/host/recv" A.DAT B.TXT
  emulator_said "$side" "$root" "box 1 HT0001 send: done 2 files"
  emulator_said "$side" "$root" "box 2 HT0002 receive: done 2 files"
}

prepare_application_install() {
  data 2500 >"$1/host/app/APP.LOD"
  data 300 >"$1/host/app/APP.MAP"
  cp "$1"/host/app/* "$1/original/"
}
check_application_install() {
  local root=$1 side=$2 name
  for name in APP.LOD APP.MAP; do same_file "$side" "$root/original/$name" "$root/ht1/$name"; done
  only_files "$side" "$root/ht1" APP.LOD APP.MAP
  emulator_said "$side" "$root" "box 1 HT0003 install: done 2 files"
}

# An HT that never answers past the one retry: its job ends red with the Time Out bit.
prepare_silent_ht() {
  data 3000 >"$1/ht1/A.DAT"
}
check_silent_ht() {
  local root=$1 side=$2
  only_files "$side" "$root/host/recv"
  grep -q 'job: HT0001 on box 1, Receive File, 0 files, 0 bytes, [0-9.]* s, Error end, error Time Out (0x0100)$' \
    "$root/host/VDHOST.LOG" || fail "$side: the record does not show the error word 0x0100"
}

# 60000 bytes paced at 19200 bit/s take half a minute: SIGINT comes while they move.
prepare_stopped_in_a_file() {
  data 60000 >"$1/ht1/BIG.DAT"
  cp "$1/ht1/BIG.DAT" "$1/original/"
}
check_stopped_in_a_file() {
  local root=$1 side=$2
  only_files "$side" "$root/host/recv"
  same_file "$side" "$root/original/BIG.DAT" "$root/ht1/BIG.DAT"
  [ "$(tail -n 1 "$root/host/VDHOST.LOG" | cut -c21-)" = "run end: stopped during a file transfer, exit code 5" ] ||
    fail "$side: the record does not end with the stopped transfer"
}

# Append mode: the host's release is lost four times, past the retries, and the HT is released at
# its next poll; the file lands on the end of the kept one exactly once.
prepare_append_with_a_lost_release() {
  printf 'kept lines\r\n' >"$1/host/recv/LOG.DAT"
  data 1500 >"$1/ht1/LOG.DAT"
  { printf 'kept lines\r\n'; cat "$1/ht1/LOG.DAT"; } >"$1/original/LOG.DAT"
}
check_append_with_a_lost_release() {
  local root=$1 side=$2
  same_file "$side" "$root/original/LOG.DAT" "$root/host/recv/LOG.DAT"
  only_files "$side" "$root/host/recv" LOG.DAT
  # The host's own files in TEMP, beside the staged file, are no file of the HT's.
  grep -q 'job: HT0001 on box 1, Receive File, 1 file ("LOG.DAT" 1500), 1500 bytes, ' \
    "$root/host/VDHOST.LOG" || fail "$side: the record does not list the one file received"
  emulator_said "$side" "$root" "box 1 HT0001 release lost"
  emulator_said "$side" "$root" "box 1 HT0001 released"
}

# vdhost.exe copied alone into bin_alone, started in root/host with the arguments given; sets
# status, its standard error in root/err.
start_alone() {
  local root=$1
  shift
  status=0
  (cd "$root/host" && exec "${wine_env[@]}" "$wine" "$root/bin_alone/vdhost.exe" "$@") \
    2>"$root/err" >/dev/null || status=$?
}

# Starts that make no run: one without AUTO, which needs the window this build has not; and AUTO
# without a line library beside the program, where the tlkdrv.dll in the start folder (which an
# HT may have sent there) must not be taken for it.
check_starts() {
  scenario=starts
  local root=$work/starts
  mkdir -p "$root/host" "$root/bin_alone"
  cp "$work/bin/vdhost.exe" "$root/bin_alone/"
  cp "$work/bin/tlkdrv.dll" "$root/host/"
  start_alone "$root"
  [ "$status" = 7 ] && grep -q 'a start without AUTO needs it, so nothing was done' "$root/err" ||
    fail "without AUTO: exit code $status, $(tr -d '\r' <"$root/err")"
  start_alone "$root" AUTO
  [ "$status" = 2 ] && grep -q 'The line library could not be loaded' "$root/err" ||
    fail "AUTO without a line library beside it: exit code $status, $(tr -d '\r' <"$root/err")"
}

started=$EPOCHREALTIME
scenario files_both_ways 0 2 3 '' unpaced end \
  1:HT0001:send:@ht1 2:HT0002:receive:@ht2 1:HTEND1:end:@ht_end
scenario application_install 0 1 3 '' unpaced end 1:HT0003:install:@ht1 1:HTEND1:end:@ht_end
scenario silent_ht 4 1 1 '' unpaced end 1:HT0001:send:@ht1:silence 1:HTEND1:end:@ht_end
scenario stopped_in_a_file 5 1 3 '' paced sigint 1:HT0001:send:@ht1
scenario append_with_a_lost_release 0 1 3 APPEND unpaced end \
  1:HT0001:send:@ht1:lose-release=4 1:HTEND1:end:@ht_end
check_starts
echo "vdhost.exe runs: $(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"
exit $((failures > 0))
