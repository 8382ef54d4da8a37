'use strict';
// TLS servers on 127.0.0.1 for the Windows build's TLS tests, which run under wine and start
// this Linux program themselves: the certificates are made here at start with the openssl
// command, as the Windows build has no TLS library to make them with.
// Usage: node tls_peer.js CONTROL_PORT
// Connects to CONTROL_PORT, writes "folder PATH" (the certificates: ca.pem, stranger.pem,
// empty.pem, a client's client.pem with its keys), then "NAME PORT" for each server and "ready"; ends when that connection closes.
const { execFileSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const tls = require('tls');

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tls-peer-'));
const file = (name) => path.join(folder, name);

function openssl(...args) {
  execFileSync('openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
}

function authority(name) {
  openssl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes',
    '-keyout', file(`${name}.key`), '-out', file(`${name}.pem`), '-days', '2', '-subj',
    `/CN=${name}`, '-addext', 'basicConstraints=critical,CA:TRUE', '-addext',
    'keyUsage=critical,keyCertSign,cRLSign');
}

// `openssl ca` alone sets both ends of a certificate's validity; it wants a small database.
fs.writeFileSync(file('index.txt'), '');
fs.writeFileSync(file('serial'), '1000\n');
fs.writeFileSync(file('ca.cnf'), `[ca]\ndefault_ca = test\n[test]\ndatabase = ${file('index.txt')}\n` +
  `new_certs_dir = ${folder}\nserial = ${file('serial')}\ndefault_md = sha256\npolicy = any\n` +
  'unique_subject = no\n[any]\ncommonName = supplied\n');

// openssl's time, YYMMDDHHMMSSZ, so many days from now.
function stamp(days) {
  return new Date(Date.now() + days * 86400e3).toISOString().replace(/[-:T]/g, '').slice(2, 14) +
    'Z';
}

// A certificate of `stem` for the names (DNS names and IP addresses), signed by `issuer`, valid
// from and until so many days from now.
// A client's certificate has an RSA key, the one kind the Windows build takes.
function issue(stem, issuer, names, { ca = false, client = false, from = -0.1, until = 1 } = {}) {
  const key = client ? ['rsa:2048'] : ['ec', '-pkeyopt', 'ec_paramgen_curve:P-256'];
  openssl('req', '-newkey', ...key, '-nodes', '-keyout', file(`${stem}.key`), '-out',
    file(`${stem}.csr`), '-subj', `/CN=${names[0] || stem}`);
  const usage = client ? 'clientAuth' : 'serverAuth';
  const extensions = ca
    ? 'basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n'
    : `basicConstraints=critical,CA:FALSE\nextendedKeyUsage=${usage}\nsubjectAltName=` +
      names.map((n) => (net.isIP(n) ? `IP:${n}` : `DNS:${n}`)).join(',') + '\n';
  fs.writeFileSync(file(`${stem}.ext`), extensions);
  openssl('ca', '-batch', '-notext', '-config', file('ca.cnf'), '-cert', file(`${issuer}.pem`),
    '-keyfile', file(`${issuer}.key`), '-in', file(`${stem}.csr`), '-out', file(`${stem}.pem`),
    '-extfile', file(`${stem}.ext`), '-startdate', stamp(from), '-enddate', stamp(until));
}

authority('ca');
authority('stranger');
fs.writeFileSync(file('empty.pem'), 'no certificate here\n');
issue('good', 'ca', ['localhost', '127.0.0.1']);
issue('named', 'ca', ['localhost']);
issue('foreign', 'stranger', ['localhost', '127.0.0.1']);
issue('other', 'ca', ['other.example']);
issue('expired', 'ca', ['localhost'], { from: -3, until: -2 });
issue('future', 'ca', ['localhost'], { from: 2, until: 3 });
issue('intermediate', 'ca', [], { ca: true });
issue('leaf', 'intermediate', ['localhost']);
// The client's key in PKCS #8 (client.key) and in PKCS #1 (client_rsa.key), and an RSA key of
// no certificate (spare.key).
issue('client', 'ca', ['esme.example'], { client: true });
openssl('rsa', '-in', file('client.key'), '-traditional', '-out', file('client_rsa.key'));
openssl('genpkey', '-algorithm', 'RSA', '-pkeyopt', 'rsa_keygen_bits:2048', '-out',
  file('spare.key'));

const pem = (stem) => fs.readFileSync(file(`${stem}.pem`));
const keyOf = (stem) => fs.readFileSync(file(`${stem}.key`));

// Every server echoes what it is sent; "bye" makes it end the session with close_notify.
function echo(socket) {
  socket.on('data', (data) => (data.toString() === 'bye' ? socket.end() : socket.write(data)));
  socket.on('error', () => {});
}

function tlsServer(stem, options = {}) {
  const server = tls.createServer({ key: keyOf(stem), cert: pem(stem), minVersion: 'TLSv1.2',
    maxVersion: 'TLSv1.2', ...options }, echo);
  server.on('tlsClientError', () => {});
  return server;
}

function plainServer(onConnection) {
  return net.createServer((socket) => {
    socket.on('error', () => {});
    onConnection(socket);
  });
}

const servers = {
  good: tlsServer('good'),
  named: tlsServer('named'),
  foreign: tlsServer('foreign'),
  other: tlsServer('other'),
  expired: tlsServer('expired'),
  future: tlsServer('future'),
  // The leaf alone, without the intermediate that issued it: a chain short of its root.
  leaf_only: tlsServer('leaf'),
  leaf_and_intermediate: tlsServer('leaf', {
    cert: Buffer.concat([pem('leaf'), pem('intermediate')]) }),
  tls11: tlsServer('good', { minVersion: 'TLSv1.1', maxVersion: 'TLSv1.1',
    ciphers: 'DEFAULT@SECLEVEL=0' }),
  tls13: tlsServer('good', { minVersion: 'TLSv1.3', maxVersion: 'TLSv1.3' }),
  // Refuses a client without a certificate that ca issued.
  client_ca: tlsServer('good', { requestCert: true, rejectUnauthorized: true, ca: pem('ca') }),
  // A plain SMPP port: it answers a ClientHello with a generic_nack, says nothing, or closes.
  smpp: plainServer((socket) => socket.once('data', () =>
    socket.write(Buffer.from('00000010800000000000000300000000', 'hex')))),
  silent: plainServer(() => {}),
  closing: plainServer((socket) => socket.end()),
};

const control = net.connect(Number(process.argv[2]), '127.0.0.1');
control.on('error', () => {});
Promise.all(Object.entries(servers).map(([name, server]) => new Promise((resolve) =>
  server.listen(0, '127.0.0.1', () => resolve(`${name} ${server.address().port}\n`)))))
  .then((lines) => control.write(`folder ${folder}\n${lines.join('')}ready\n`));
control.on('close', () => {
  fs.rmSync(folder, { recursive: true, force: true });
  process.exit(0);
});
