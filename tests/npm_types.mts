// SPDX-License-Identifier: MIT
// The npm package's TypeScript declarations as a user's code meets them: tests/dist compiles
// this file with tsc (--strict, Node's module resolution) beside the installed package; a
// call the declarations should refuse is marked @ts-expect-error, so that one they accept fails.
import { run, type Result, type Program } from 'veltrand';

const result: Result = await run('cyclix', ['0', '1.0', new Uint8Array([0x36, 0x34])]);
const stdout: Uint8Array = result.stdout;
const stderr: string = result.stderr;
const status: number = result.status;
const program: Program = 'noisix';
await run(program);
// @ts-expect-error: no program of that name
await run('sine', []);
// @ts-expect-error: an argument is a string or a Uint8Array
await run('cyclix', [0, 1, 8]);
// @ts-expect-error: standard error is text
const bytes: Uint8Array = result.stderr;

export { stdout, stderr, status, bytes };
