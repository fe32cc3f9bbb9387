// SPDX-License-Identifier: MIT
// The package's JavaScript interface, in Node and in a browser bundle alike:
//   import { run } from 'veltrand';
//   const { stdout, stderr, status } = await run('cyclix', ['0', '1.0', '64']);
// runs a program in-process with the page's WASI calls (wasi.js), its standard output taken as
// a file would take it, and gives its bytes, its standard error as text and its exit status.
// Each program is compiled once, at its first run; '#load' reads its file (load-node.js) or
// fetches it (load-browser.js).
import {run_command} from './wasi.js';
import {programs} from './programs.js';
import {load_program} from '#load';

const compiled = new Map();

function compile(program) {
  if (!compiled.has(program)) {
    const module = load_program(programs[program]).then((bytes) => WebAssembly.compile(bytes));
    module.catch(() => compiled.delete(program)); // a failed load is tried again at the next run
    compiled.set(program, module);
  }
  return compiled.get(program);
}

export async function run(program, args = []) {
  if (!Object.hasOwn(programs, program))
    throw new TypeError(`veltrand: no program ${JSON.stringify(program)} (${Object.keys(programs).join(', ')})`);
  for (const a of args)
    if (typeof a !== 'string' && !(a instanceof Uint8Array))
      throw new TypeError('veltrand: an argument is a string or a Uint8Array');
  const {stdout, stderr, status} = run_command(await compile(program), program, args);
  return {stdout, stderr: new TextDecoder().decode(stderr), status};
}
