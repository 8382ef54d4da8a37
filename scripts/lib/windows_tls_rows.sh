# shellcheck shell=bash
# shellcheck disable=SC2154 # out, linux_build, wine and wine_env are the caller's
# SendrikSMS.exe over TLS (Schannel) under wine against the Linux SMSC simulator, beside the
# Linux program (OpenSSL) on the same list with the same settings. Sourced by check_windows.sh,
# whose out, linux_build, wine, wine_env and simulator helpers it uses; it runs after
# end_to_end, which makes the Korean locales in $out/locales.
#
#   tls_end_to_end   0 when both rows pass, 1 otherwise (each failure says why on stderr)

# shellcheck source=scripts/lib/smsc_simulator.sh
source "$(dirname "${BASH_SOURCE[0]}")/smsc_simulator.sh"

# A certificate authority and a server certificate for localhost and 127.0.0.1 signed by it,
# and a stranger authority that signed nothing the server has, made here: nothing is committed.
make_tls_files() {
  local dir=$1
  for authority in ca stranger; do
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
      -keyout "$dir/$authority.key" -out "$dir/$authority.pem" -subj "/CN=$authority" \
      -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
      2>/dev/null
  done
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$dir/server.key" \
    -out "$dir/server.csr" -subj /CN=localhost 2>/dev/null
  printf 'basicConstraints=critical,CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n' \
    >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -set_serial 2 \
    -days 1 -extfile "$dir/server.ext" -out "$dir/server.pem" 2>/dev/null
  chmod 600 "$dir"/*.key
}

# Runs the Linux program and SendrikSMS.exe on list.txt against the simulator at $smsc_port, each
# in its own folder under WORK with the CA file named; sets linux_status and windows_status.
# The name checked is localhost: wine does not match a certificate's IP address entries.
run_both_over_tls() {
  local work=$1 ca_file=$2 side
  for side in linux windows; do
    rm -rf "${work:?}/$side" && mkdir -p "$work/$side"
    cp "$work/list.txt" "$work/$ca_file" "$work/$side/"
  done
  local tls_env=(SENDRIK_SMPP_TLS=on "SENDRIK_SMPP_TLS_CA_FILE=$ca_file"
                 SENDRIK_SMPP_TLS_SERVER_NAME=localhost)
  linux_status=0
  (cd "$work/linux" && LOCPATH=$out/locales LC_ALL=ko_KR.CP949 env "${tls_env[@]}" \
    "$linux_build/sendrik_sms/app/SendrikSMS" 127.0.0.1 "$smsc_port" list.txt) \
    >"$work/linux.out" 2>&1 || linux_status=$?
  windows_status=0
  (cd "$work/windows" && env -u LC_ALL "${wine_env[@]}" LOCPATH="$out/locales" LANG=ko_KR.UTF-8 \
    "${tls_env[@]}" "$wine" "$out/x86_64/sendrik_sms/app/SendrikSMS.exe" 127.0.0.1 "$smsc_port" \
    list.txt) >"$work/windows.out" 2>&1 || windows_status=$?
}

# What the Windows program printed, without its CR and the line saying it has no window.
windows_words() {
  tr -d '\r' <"$1" | grep -av 'running without a window$' || true
}

# The logs of both runs: the same files, the same bytes but the time stamps (21 bytes).
same_logs() {
  local work=$1 log failures=0
  if [ "$(cd "$work/linux/LOG" && ls)" != "$(cd "$work/windows/LOG" && ls)" ]; then
    echo "FAIL: TLS: the runs wrote other logs (in $work)" >&2
    return 1
  fi
  for log in "$work"/linux/LOG/*; do
    cmp -s <(cut -c22- "$log") <(cut -c22- "$work/windows/LOG/${log##*/}") || {
      echo "FAIL: TLS: ${log##*/} differs from the Linux run's (in $work)" >&2
      failures=1
    }
  done
  return "$failures"
}

tls_end_to_end() {
  local work=$out/end-to-end-tls failures=0
  rm -rf "$work" && mkdir -p "$work"
  make_tls_files "$work"
  awk 'BEGIN { for (i = 0; i < 8; i++)
    printf "고객%02d,010-5555-%04d,02-555-0100,보안 연결로 보내는 안내 %d번입니다.\n", i, i, i }' |
    iconv -f UTF-8 -t CP949 >"$work/list.txt"
  start_smsc_simulator "$linux_build" "$work" --tls-cert "$work/server.pem" \
    --tls-key "$work/server.key" --record "$work/accepted.txt" || return 1

  # A CA the test made: every message goes, and the logs are the Linux run's.
  run_both_over_tls "$work" ca.pem
  if [ "$linux_status" != 0 ] || [ "$windows_status" != 0 ] ||
     [ -n "$(windows_words "$work/windows.out")" ]; then
    echo "FAIL: TLS: exit codes $linux_status (Linux) and $windows_status (SendrikSMS.exe):" >&2
    cat "$work/linux.out" "$work/windows.out" >&2
    failures=1
  fi
  same_logs "$work" || failures=1
  if [ "$(wc -l <"$work/windows/LOG/list.txt.SUCCESS.Log")" != 8 ] ||
     [ "$(wc -l <"$work/accepted.txt")" != 16 ]; then
    echo "FAIL: TLS: not 8 messages sent by each run (in $work)" >&2
    failures=1
  fi

  # The server's authority is not in the CA file: refused, in the same words as on Linux.
  run_both_over_tls "$work" stranger.pem
  if [ "$linux_status" = 0 ] || [ "$windows_status" != "$linux_status" ] ||
     [ "$(windows_words "$work/windows.out")" != "$(cat "$work/linux.out")" ] ||
     ! iconv -f CP949 -t UTF-8 "$work/linux.out" | grep -q 'unknown certificate authority'; then
    echo "FAIL: TLS: an unknown CA: exit codes $linux_status (Linux) and $windows_status" \
      "(SendrikSMS.exe), their output:" >&2
    cat "$work/linux.out" "$work/windows.out" >&2
    failures=1
  fi
  same_logs "$work" || failures=1
  stop_smsc_simulator
  return "$failures"
}
