#!/usr/bin/env bash
# SendrikSMS over TLS: the demo makes its own certificate authority and a
# certificate for the SMSC simulator, sends the sample list over TLS, and then
# shows a run that refuses a server whose certificate it cannot trust.
set -euo pipefail
root=$1
build=$2
source "$root/scripts/lib/smsc_simulator.sh"

work=$(mktemp -d)
trap 'stop_smsc_simulator; rm -rf "$work"' EXIT

# A certificate authority and a server certificate for 127.0.0.1 and
# localhost, valid for one day; the keys stay in the temporary folder.
make_authority() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 \
    -subj "/CN=$1" -keyout "$work/$1.key" -out "$work/$1.pem" 2>/dev/null
}
make_authority demo-ca
make_authority stranger-ca
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost \
  -keyout "$work/smsc.key" -out "$work/smsc.csr" 2>/dev/null
printf 'subjectAltName = DNS:localhost, IP:127.0.0.1\n' >"$work/smsc.ext"
openssl x509 -req -in "$work/smsc.csr" -CA "$work/demo-ca.pem" -CAkey "$work/demo-ca.key" \
  -CAcreateserial -days 1 -extfile "$work/smsc.ext" -out "$work/smsc.pem" 2>/dev/null

echo "== SendrikSMS over TLS, with a certificate authority the demo made for itself"
cp "$root/sendrik_sms/app/demo/sms.txt" "$work/sms.txt"
start_smsc_simulator "$build" "$work" --record "$work/accepted.txt" \
  --tls-cert "$work/smsc.pem" --tls-key "$work/smsc.key"
echo "SMSC simulator serving TLS on 127.0.0.1:$smsc_port"
cat >"$work/smpp-gateway.conf" <<CONF
tls = on
tls_ca_file = $work/demo-ca.pem
CONF
echo "-- smpp-gateway.conf"
cat "$work/smpp-gateway.conf"

echo "-- SendrikSMS 127.0.0.1 $smsc_port"
status=0
(cd "$work" && "$build/sendrik_sms/app/SendrikSMS" 127.0.0.1 "$smsc_port") || status=$?
echo "exit code $status"
echo "-- what the SMSC simulator accepted over TLS"
cat "$work/accepted.txt"

echo "-- the same run trusting another authority: refused before anything is sent"
rm -rf "$work/LOG" "$work/accepted.txt"
status=0
(cd "$work" && SENDRIK_SMPP_TLS_CA_FILE="$work/stranger-ca.pem" \
  "$build/sendrik_sms/app/SendrikSMS" 127.0.0.1 "$smsc_port") || status=$?
echo "exit code $status (not connected)"
echo "messages the SMSC simulator accepted: $(cat "$work/accepted.txt" 2>/dev/null | wc -l)"
