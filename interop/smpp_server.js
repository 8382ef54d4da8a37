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
//   receipts:     { ... } also accepts bind_receiver and bind_transceiver, gives
//                 hexadecimal message ids counted from f001, and sends every
//                 message a delivery receipt (deliver_sm, esm_class 0x04) to a
//                 receiving session when its submit asked for one:
//     ids:        "hex" (default) or "decimal": the id's form in the receipts
//     states:     { destination: "UNDELIV" } the final state (default DELIVRD)
//     textOnly:   [destination] receipts with the text only, no TLVs (the
//                 others carry receipted_message_id and message_state too)
//     twice:      [destination] receipts sent twice
//     reply:      [destination] the handset answers first (esm_class 0, a text
//                 that reads like a receipt)
//     unknown:    n  after the n-th submit, a receipt for an id never given
//     holdUntil:  n  holds the receipts until n submits came, then sends
//                 them at once, newest first
//     refuseTransceiver: true  answers bind_transceiver with ESME_RBINDFAIL
//   Receipts not answered with status 0 are sent again; those unanswered when
//   a session closes go to the next receiving bind.
// Prints "listening on port N", then one JSON line per submit_sm received:
// destination, source, dataCoding and text as the package decodes it (from
// short_message or message_payload), {"unbind":true} for an unbind and, with
// receipts, {"answered":ID,"commandStatus":N} for every deliver_sm_resp.
'use strict';
const fs = require('fs');
const smpp = require('smpp');

const behaviour = JSON.parse(process.argv[2] || '{}');
const receipts = behaviour.receipts;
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

// The deliver_sm still to send, and the sessions bound to receive them.
const waiting = [];
const receivers = new Set();
let held = receipts !== undefined && receipts.holdUntil !== undefined;

function messageId(number) {
    return (0xf000 + number).toString(16);
}

function dateOf(when) {
    const two = (n) => String(n).padStart(2, '0');
    return two(when.getFullYear() % 100) + two(when.getMonth() + 1) + two(when.getDate()) +
        two(when.getHours()) + two(when.getMinutes());
}

// The message's id in the form the receipts use.
function receiptId(number) {
    return receipts.ids === 'decimal' ? String(0xf000 + number) : messageId(number);
}

function receiptFor(submit, id) {
    const state = (receipts.states || {})[submit.destination_addr] || 'DELIVRD';
    const now = dateOf(new Date());
    const text = `id:${id} sub:001 dlvrd:${state === 'DELIVRD' ? '001' : '000'} ` +
        `submit date:${now} done date:${now} stat:${state} err:000 text:`;
    const pdu = {
        source_addr: submit.destination_addr,
        destination_addr: submit.source_addr,
        esm_class: 0x04,
        short_message: text,
    };
    if (!(receipts.textOnly || []).includes(submit.destination_addr)) {
        const values = { DELIVRD: 2, EXPIRED: 3, DELETED: 4, UNDELIV: 5, UNKNOWN: 7, REJECTD: 8 };
        pdu.receipted_message_id = id;
        pdu.message_state = values[state] || 7;
    }
    return { label: id, pdu };
}

function planReceipts(submit, number) {
    const destination = submit.destination_addr;
    if ((receipts.reply || []).includes(destination)) {
        waiting.push({ label: 'reply', pdu: {
            source_addr: destination,
            destination_addr: submit.source_addr,
            esm_class: 0,
            short_message: `Thanks! id:${receiptId(number)} stat:DELIVRD`,
        } });
    }
    if ((submit.registered_delivery & 0x03) === 1) {
        waiting.push(receiptFor(submit, receiptId(number)));
        if ((receipts.twice || []).includes(destination)) {
            waiting.push(receiptFor(submit, receiptId(number)));
        }
    }
    if (receipts.unknown === number) {
        waiting.push(receiptFor({ destination_addr: '01000000000', source_addr: submit.source_addr },
                                '7fff0000'));
    }
    if (held && submits >= receipts.holdUntil) {
        held = false;
        waiting.reverse();
    }
    setImmediate(deliverWaiting);
}

function deliverWaiting() {
    while (!held && waiting.length > 0 && receivers.size > 0) {
        const session = receivers.values().next().value;
        const item = waiting.shift();
        const pdu = new smpp.PDU('deliver_sm', item.pdu);
        session.unanswered.set(item, true);
        session.send(pdu, (resp) => {
            session.unanswered.delete(item);
            process.stdout.write(JSON.stringify({ answered: item.label,
                commandStatus: resp.command_status }) + '\n');
            if (resp.command_status !== smpp.ESME_ROK) {
                waiting.push(item);
                setTimeout(deliverWaiting, 1000);
            }
        });
    }
}

function bound(session, pdu, receiving) {
    if (behaviour.silentBind) return;
    const wrong = (behaviour.systemId !== undefined && pdu.system_id !== behaviour.systemId) ||
        (behaviour.password !== undefined && pdu.password !== behaviour.password);
    session.send(pdu.response({ command_status: wrong ? smpp.ESME_RBINDFAIL : smpp.ESME_ROK }));
    if (wrong || !receiving) return;
    session.unanswered = new Map();
    receivers.add(session);
    session.on('close', () => {
        receivers.delete(session);
        waiting.unshift(...session.unanswered.keys());
        setImmediate(deliverWaiting);
    });
    setImmediate(deliverWaiting);
}

const server = smpp.createServer(serverOptions(behaviour.tls), (session) => {
    session.on('error', () => {});
    session.on('bind_transmitter', (pdu) => bound(session, pdu, false));
    if (receipts !== undefined) {
        session.on('bind_receiver', (pdu) => bound(session, pdu, true));
        session.on('bind_transceiver', (pdu) => {
            if (receipts.refuseTransceiver) {
                session.send(pdu.response({ command_status: smpp.ESME_RBINDFAIL }));
            } else {
                bound(session, pdu, true);
            }
        });
    }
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
            message_id: receipts === undefined ? String(submits) : messageId(submits),
        });
        const number = submits;
        const afterAnswer = () => {
            if (receipts !== undefined && refusal === undefined) planReceipts(pdu, number);
        };
        const delay = (behaviour.delay || {})[pdu.destination_addr];
        if (delay === undefined) {
            session.send(response);
            afterAnswer();
        } else {
            setTimeout(() => {
                session.send(response);
                afterAnswer();
            }, delay);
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
