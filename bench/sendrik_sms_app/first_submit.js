// Times one start of SendrikSMS from outside: starts it in FOLDER against an
// SMPP server of the npm smpp package on a free loopback port, answers every
// submit at once, and prints the milliseconds from starting the process to
// the first submit_sm received, and to the process's exit, then the
// process's CPU seconds (user and system, by /usr/bin/time), which a busy
// machine disturbs less than the wall times.
// Usage: node first_submit.js SENDRIKSMS FOLDER   (NODE_PATH=interop/node_modules)
'use strict';
const smpp = require('smpp');
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');

const [sender, folder] = process.argv.slice(2);
let started = 0n;
let firstSubmit = null;

const milliseconds = (from, to) => (Number(to - from) / 1e6).toFixed(1);

const server = smpp.createServer((session) => {
    session.on('error', () => {});
    session.on('bind_transmitter', (pdu) => session.send(pdu.response()));
    session.on('submit_sm', (pdu) => {
        if (firstSubmit === null) firstSubmit = process.hrtime.bigint();
        session.send(pdu.response({ message_id: '1' }));
    });
    session.on('enquire_link', (pdu) => session.send(pdu.response()));
    session.on('unbind', (pdu) => session.send(pdu.response()));
});

server.listen(0, '127.0.0.1', () => {
    // Without a display, as from cron: the window is drawn off screen.
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const cpuFile = path.join(folder, 'cpu.txt');
    started = process.hrtime.bigint();
    const child = spawn('/usr/bin/time',
        ['-f', '%U %S', '-o', cpuFile, sender, '127.0.0.1', String(server.address().port)],
        { cwd: folder, env, stdio: 'ignore' });
    child.on('exit', (code) => {
        const ended = process.hrtime.bigint();
        if (code !== 0 || firstSubmit === null) {
            process.stderr.write(`first_submit: SendrikSMS ended with exit code ${code}\n`);
            process.exit(1);
        }
        const cpu = fs.readFileSync(cpuFile, 'utf8').trim();
        process.stdout.write(`${milliseconds(started, firstSubmit)} ${milliseconds(started, ended)} ${cpu}\n`);
        process.exit(0);
    });
});
