// SPDX-License-Identifier: MIT
// The npm package's JavaScript interface, run by Node's own test runner from a folder whose
// node_modules/veltrand is the installed package (tests/dist copies this file there):
//   VELTRAND_CORPUS=FILE VELTRAND_NATIVE=BUILD node --test npm.test.mjs
// FILE holds the corpus's command lines with the native build's results (tests/corpus --save);
// BUILD is that build's folder, whose programs the named cases below run for their bytes.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import {run} from 'veltrand';

const native = process.env.VELTRAND_NATIVE;
const kit = JSON.parse(readFileSync(path.join(native, 'toolkit.json'), 'utf8'));

function native_run(program, args) {
  const file = path.join(native, kit.programs.find((p) => p.name === program).path);
  const p = spawnSync(file, args.map((a) => Buffer.from(a)), {stdio: ['ignore', 'pipe', 'pipe']});
  return {stdout: new Uint8Array(p.stdout), stderr: p.stderr.toString(), status: p.status};
}

test('a run gives the native program\'s bytes, standard error and status', async (t) => {
  const cases = [
    ['a table', 'cyclix', ['0', '1', '8']],
    ['the usage text, at a wrong count', 'cyclix', ['0', '1']],
    ['a fault, which loses the last partial block', 'noisix', ['1e308', '1e308', '40', '3']],
    ['a table longer than its period', 'pulsix', ['1', '-1', '40', '32', '0']],
    ['an argument that is no UTF-8, as its bytes', 'rampix', [new Uint8Array([0x31, 0xff]), '2', '3', '8']],
    ['a leading space on each line', 'noisix', ['0', '1', '3', '1']],
  ];
  for (const [name, program, args] of cases) {
    await t.test(name, async () => {
      const got = await run(program, args);
      assert.deepEqual(got, native_run(program, args));
    });
  }
});

test('every command line of the corpus gives the native build\'s bytes', async () => {
  const lines = readFileSync(process.env.VELTRAND_CORPUS, 'utf8').trim().split('\n');
  const differ = [];
  for (const line of lines) {
    const c = JSON.parse(line);
    const got = await run(c.tool, c.args.map((a) => new Uint8Array(Buffer.from(a, 'hex'))));
    if (Buffer.from(got.stdout).toString('hex') !== c.stdout || got.stderr !== Buffer.from(c.stderr, 'hex').toString() ||
        got.status !== c.status)
      differ.push(`${c.tool} ${c.args.map((a) => JSON.stringify(Buffer.from(a, 'hex').toString('latin1'))).join(' ')}`);
  }
  assert.ok(lines.length > 1000, `${lines.length} command lines`);
  assert.deepEqual(differ.slice(0, 10), [], `${differ.length} of ${lines.length} differ`);
});

test('what is no program or no argument is refused before a run', async () => {
  await assert.rejects(run('sine', ['0']), {name: 'TypeError', message: /no program "sine" \(cyclix, /});
  await assert.rejects(run('toString', []), TypeError);
  await assert.rejects(run('cyclix', [0, 1, 8]), {name: 'TypeError', message: /a string or a Uint8Array/});
});
