// An independent SMPP 3.4 server (the npm smpp package) for the gateway's
// interop tests. Usage: node smpp_server.js '<json behaviour>'
//   refuse:       { destination: command_status } answered instead of 0
//   systemId, password: required bind credentials (any when absent)
//   dropOnSubmit: n  closes the connection without answering the n-th submit_sm
//   silent:       true  never answers submit_sm
//   silentBind:   true  never answers bind_transmitter
//   delay:        { destination: ms } answers those submits only after ms,
//                 so later submits are answered first
//   tls:          { cert, key, clientCa } PEM file names: serves SMPP over TLS;
//                 with clientCa every client must present a certificate it signed
// Prints "listening on port N", then one JSON line per submit_sm received:
// destination, source, dataCoding and text as the package decodes it (from
// short_message or message_payload), and {"unbind":true} for an unbind.
'use strict';
const fs = require('fs');
const smpp = require('smpp');

const behaviour = JSON.parse(process.argv[2] || '{}');
let submits = 0;

function report(pdu) {
    const decoded = pdu.message_payload !== undefined ? pdu.message_payload : pdu.short_message;
    process.stdout.write(JSON.stringify({
        destination: pdu.destination_addr,
        source: pdu.source_addr,
        dataCoding: pdu.data_coding,
        text: decoded.message,
    }) + '\n');
}

function serverOptions(tls) {
    if (tls === undefined) return {};
    const options = { cert: fs.readFileSync(tls.cert), key: fs.readFileSync(tls.key) };
    if (tls.clientCa !== undefined) {
        options.ca = fs.readFileSync(tls.clientCa);
        options.requestCert = true;
        options.rejectUnauthorized = true;
    }
    return options;
}

const server = smpp.createServer(serverOptions(behaviour.tls), (session) => {
    session.on('error', () => {});
    session.on('bind_transmitter', (pdu) => {
        if (behaviour.silentBind) return;
        const wrong = (behaviour.systemId !== undefined && pdu.system_id !== behaviour.systemId) ||
            (behaviour.password !== undefined && pdu.password !== behaviour.password);
        session.send(pdu.response({ command_status: wrong ? smpp.ESME_RBINDFAIL : smpp.ESME_ROK }));
    });
    session.on('submit_sm', (pdu) => {
        submits += 1;
        if (behaviour.silent) return;
        if (behaviour.dropOnSubmit === submits) {
            session.socket.destroy();
            return;
        }
        const refusal = (behaviour.refuse || {})[pdu.destination_addr];
        if (refusal === undefined) report(pdu);
        const response = pdu.response({
            command_status: refusal === undefined ? smpp.ESME_ROK : refusal,
            message_id: String(submits),
        });
        const delay = (behaviour.delay || {})[pdu.destination_addr];
        if (delay === undefined) {
            session.send(response);
        } else {
            setTimeout(() => session.send(response), delay);
        }
    });
    session.on('enquire_link', (pdu) => session.send(pdu.response()));
    session.on('unbind', (pdu) => {
        process.stdout.write('{"unbind":true}\n');
        session.send(pdu.response());
        session.close();
    });
});

server.listen(0, '127.0.0.1', () => {
    process.stdout.write(`listening on port ${server.address().port}\n`);
});
process.on('SIGTERM', () => process.exit(0));
