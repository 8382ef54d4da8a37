# Starting and stopping the SMSC simulator from a script. Source this file.
#
#   start_smsc_simulator BUILD_DIR WORK_DIR [simulator options...]
#     starts it on a free loopback port, sets smsc_pid and smsc_port
#   stop_smsc_simulator
#     stops it when it runs (safe to call twice, e.g. from a trap)

start_smsc_simulator() {
  local build=$1 work=$2
  shift 2
  "$build/smsc_simulator/smsc_simulator" --port 0 "$@" >"$work/simulator.out" &
  smsc_pid=$!
  # The first line it prints is "listening on port N".
  for _ in $(seq 100); do
    smsc_port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$work/simulator.out")
    [ -n "$smsc_port" ] && return 0
    kill -0 "$smsc_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the SMSC simulator did not start" >&2
  return 1
}

stop_smsc_simulator() {
  if [ -n "${smsc_pid:-}" ]; then
    kill "$smsc_pid" 2>/dev/null || true
    wait "$smsc_pid" 2>/dev/null || true
    smsc_pid=
  fi
}
