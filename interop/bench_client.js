// The npm smpp package as a client, for the gateway benchmarks: binds as a
// transmitter and keeps WINDOW submits outstanding (default 1: each after the
// previous response, exactly as the sender with window 1 does).
// Usage: node bench_client.js PORT COUNT MESSAGE [WINDOW [WARMUP]]
// Prints the seconds the COUNT timed submits took, after WARMUP (default
// 1000) untimed ones that let the JIT settle.
'use strict';
const smpp = require('smpp');

const [port, count, message] = [Number(process.argv[2]), Number(process.argv[3]), process.argv[4]];
const window = Number(process.argv[5] || 1);
const warmup = Number(process.argv[6] || 1000);

function fail(what) {
    process.stderr.write(`bench_client: ${what}\n`);
    process.exit(1);
}

const session = smpp.connect({ host: '127.0.0.1', port }, () => {
    // Same socket option as our client, so only the implementations differ.
    session.socket.setNoDelay(true);
    session.bind_transmitter({ system_id: 'bench', password: '' }, (bound) => {
        if (bound.command_status !== 0) fail(`bind refused with ${bound.command_status}`);
        let done = 0;
        let sent = 0;
        let start = 0n;
        const submitNext = () => {
            if (sent >= warmup + count) return;
            sent += 1;
            session.submit_sm({
                source_addr: '0212345678',
                destination_addr: '01012345678',
                short_message: message,
            }, (resp) => {
                if (resp.command_status !== 0) fail(`submit refused with ${resp.command_status}`);
                done += 1;
                if (done === warmup) start = process.hrtime.bigint();
                if (done < warmup + count) {
                    submitNext();
                    return;
                }
                const seconds = Number(process.hrtime.bigint() - start) / 1e9;
                process.stdout.write(`${seconds}\n`);
                session.unbind(() => session.close());
            });
        };
        if (warmup === 0) start = process.hrtime.bigint();
        for (let i = 0; i < window; i += 1) submitNext();
    });
});
session.on('error', (error) => fail(error.message));
