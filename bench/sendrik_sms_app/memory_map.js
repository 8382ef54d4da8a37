// Where the memory of one SendrikSMS run goes: starts it in FOLDER (without a
// display, as from cron) against an SMPP server of the npm smpp package that
// answers every submit at once, and when the program unbinds (its list sent,
// its logs written) reads the process's peak (VmHWM) and its resident pages
// by mapping from /proc before answering. Prints the peak, then the resident
// megabytes of every mapping of 0.1 MB or more, largest first: [anonymous]
// is the program's own memory (heap, table, buffers), the rest are files
// mapped (libraries, fonts, locale data).
// Usage: node memory_map.js SENDRIKSMS FOLDER   (NODE_PATH=interop/node_modules)
'use strict';
const smpp = require('smpp');
const fs = require('fs');
const { spawn } = require('child_process');

const [sender, folder] = process.argv.slice(2);
let child = null;

const megabytes = (kb) => (kb / 1024).toFixed(1);

function residentByMapping(pid) {
    const resident = new Map();
    let mapping = null;
    for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
        const header = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/);
        if (header) {
            mapping = header[1] === '' ? '[anonymous]' : header[1];
            continue;
        }
        const rss = line.match(/^Rss:\s+(\d+) kB/);
        if (rss) resident.set(mapping, (resident.get(mapping) || 0) + Number(rss[1]));
    }
    return resident;
}

function report(pid) {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]);
    const resident = [...residentByMapping(pid)].sort((a, b) => b[1] - a[1]);
    const files = resident.filter(([name]) => name.startsWith('/'));
    const sum = (rows) => rows.reduce((total, [, kb]) => total + kb, 0);
    process.stdout.write(`peak (VmHWM)      ${megabytes(field('VmHWM'))} MB\n`);
    process.stdout.write(`resident (VmRSS)  ${megabytes(field('VmRSS'))} MB, of which files ` +
        `${megabytes(sum(files))} MB in ${files.length} mappings\n`);
    for (const [name, kb] of resident) {
        if (kb >= 100) process.stdout.write(`${megabytes(kb).padStart(8)} MB  ${name}\n`);
    }
}

const server = smpp.createServer((session) => {
    session.on('error', () => {});
    session.on('bind_transmitter', (pdu) => session.send(pdu.response()));
    session.on('submit_sm', (pdu) => session.send(pdu.response({ message_id: '1' })));
    session.on('enquire_link', (pdu) => session.send(pdu.response()));
    session.on('unbind', (pdu) => {
        report(child.pid);
        session.send(pdu.response());
    });
});

server.listen(0, '127.0.0.1', () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    delete env.QT_QPA_PLATFORM;
    child = spawn(sender, ['127.0.0.1', String(server.address().port)],
        { cwd: folder, env, stdio: 'ignore' });
    child.on('exit', (code) => {
        if (code !== 0) process.stderr.write(`memory_map: SendrikSMS ended with exit code ${code}\n`);
        process.exit(code === 0 ? 0 : 1);
    });
});
