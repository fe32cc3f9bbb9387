#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The command veltrand: `veltrand PROGRAM ARGUMENT...` runs one of the package's programs, as
// `npx veltrand cyclix 0 1.0 64` does without an install (npx runs the command that has the
// package's name).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const folder = path.join(__dirname, '..', 'wasm');
const programs = fs.readdirSync(folder).filter((f) => f.endsWith('.wasm')).map((f) => f.slice(0, -5)).sort();
const program = process.argv[2];
if (!programs.includes(program)) {
  process.stderr.write(`usage: veltrand ${programs.join('|')} [ARGUMENT...]\n`);
  process.exit(2);
}
process.argv.splice(2, 1, path.join(folder, program + '.wasm'));
require('../lib/wasi-run.js');
