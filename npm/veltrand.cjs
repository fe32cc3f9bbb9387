#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The command veltrand: `veltrand PROGRAM ARGUMENT...` runs one of the package's programs, as
// `npx veltrand cyclix 0 1.0 64` does without an install (npx runs the command that has the
// package's name); --help says what each program does, --version the package's version. The
// programs, their arguments and what they do come from the toolkit's list (lib/toolkit.json).
'use strict';
const path = require('node:path');
const kit = require('../lib/toolkit.json');
const names = kit.programs.map((p) => p.name);
const usage = `usage: veltrand ${names.join('|')} [ARGUMENT...]`;

function help() {
  const width = Math.max(...kit.programs.map((p) => `${p.name} ${p.arguments.join(' ')}`.length));
  const lines = kit.programs.map((p) => `  ${`${p.name} ${p.arguments.join(' ')}`.padEnd(width)}  ${p.summary}`);
  const first = kit.programs[0];
  return `${usage}
       veltrand --help | --version

Runs one of the Veltrand programs (WebAssembly, under Node) with its arguments; each is also a
command of its own name (${names.join(', ')}):

${lines.join('\n')}

Each writes one value a line to standard output, for you to redirect into a file:
  veltrand ${first.name} 0 1.0 64 > table.dat
The arguments are read leniently and never rejected. A wrong number of arguments writes the
program's usage text to standard output, into your file, with status 0: count a table's lines.
Status 1: standard output could not be written; 3: a floating-point fault (two lines on
standard error). man ${first.name} (and the others) gives every argument and worked examples.
`;
}

const first = process.argv[2];
if (first === '--help' || first === '-h') {
  process.stdout.write(help());
  process.exit(0);
}
if (first === '--version') {
  process.stdout.write(`veltrand ${kit.version}\n`);
  process.exit(0);
}
if (!names.includes(first)) {
  process.stderr.write(`${usage}\n`);
  process.exit(2);
}
process.argv.splice(2, 1, path.join(__dirname, '..', 'wasm', first + '.wasm'));
require('../lib/wasi-run.cjs');
