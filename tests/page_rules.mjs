// SPDX-License-Identifier: MIT
// The page's rules (web/rules.js) without a browser: node --test tests/page_rules.mjs.
// What a run offers, the command lines, the link, the plot's labels and caption, and the WAV
// file's samples (against SoX's own file where SoX is installed).
import assert from 'node:assert/strict';
import child_process from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import * as rules from '../web/rules.js';

// Entries shaped as manual.js's, with the argument names and readings the notes use.
const cyclix = {arguments: [{name: 'c', reads: 'integer'}, {name: 'A', reads: 'real'}, {name: 'D', reads: 'integer'}]};
const noisix = {arguments: [{name: 'm', reads: 'real'}, {name: 'R', reads: 'real'}, {name: 'N', reads: 'integer'},
  {name: 'iseed', reads: 'seed'}]};

test('a run without a table offers none, and says why', () => {
  const none = 'there is no table to plot, play or save as WAV.';
  for (const [args, status, count, table, message] of [
    [['0', '1', '8'], 0, 8, true, ''],
    [['0', '1'], 0, 5, false, `cyclix takes 3 arguments and was given 2: it printed its usage text, and ${none}`],
    [['0', '1', '8', '9'], 0, 5, false, `cyclix takes 3 arguments and was given 4: it printed its usage text, and ${none}`],
    [['0', '+INF', '8'], 3, 0, false, `cyclix stopped at a floating-point fault before its first line: the file is empty, and ${none}`],
    [['0', '1e308', '8'], 3, 28, true, 'cyclix stopped at a floating-point fault; the file holds the 512-byte blocks written before it.'],
    [['0', '1', '0'], 0, 0, false, `cyclix wrote 0 lines: the file is empty, and ${none}`],
  ])
    assert.deepEqual(rules.run_outcome(cyclix, 'cyclix', args, status, count), {table, message}, args.join(' '));
});

test('the notes: counts that wrap and a period that writes nothing', () => {
  assert.deepEqual(rules.run_notes(cyclix, 'cyclix', ['0', '1', '48000'], 0), [
    'D = 48000 reads as \u221217536: integers wrap into the 16-bit range \u221232768 to 32767.',
    'A length D of 0 or less writes nothing: cyclix wrote 0 lines.']);
  assert.deepEqual(rules.run_notes(cyclix, 'cyclix', ['65537', '1', '8'], 8), [
    'c = 65537 reads as 1: integers wrap into the 16-bit range \u221232768 to 32767.']);
  assert.deepEqual(rules.run_notes(cyclix, 'cyclix', ['0', '1'], 5), []);
});

// The quoting table: each argument must reach the program as it stands.
const quoting = [['cyclix', '', '1 2', '8'], ['cyclix', '0', "1'5", '\\8'], ['pulsix', '1', '-1', '$$', '8 ', '1'],
  ['cyclix', '0', '1 000', '8'], ['cyclix', '0', 'a"b', '8'], ['cyclix', '0', '%PATH%', '8'],
  ['cyclix', '0', '1^&2|<>()!', '8'], ['cyclix', '0', 'x\\\\" y\\', '8'], ['cyclix', '0', '\u00e9 \u2212', '8'],
  ['cyclix', '%', '%%', '\\%a\\"%'], ['cyclix', '0', '50 %', '"%"']];

// The C runtime's split of a Windows command line (msvcrt's rules), for the words cmd_word forms.
function crt_words(line) {
  const words = [];
  let i = 0;
  for (;;) {
    while (line[i] === ' ' || line[i] === '\t')
      i++;
    if (i >= line.length)
      return words;
    let word = '', quoted = false;
    while (i < line.length && (quoted || (line[i] !== ' ' && line[i] !== '\t'))) {
      let slashes = 0;
      for (; line[i] === '\\'; i++)
        slashes++;
      if (line[i] === '"') {
        // 2n backslashes and a quote: n backslashes, and the quote opens or closes (two quotes
        // in a quoted part are one quote of the word); 2n+1: n backslashes and the quote itself.
        word += '\\'.repeat(slashes >> 1) + (slashes % 2 === 1 ? '"' : '');
        if (slashes % 2 === 0 && quoted && line[i + 1] === '"') {
          word += '"';
          i++;
        } else if (slashes % 2 === 0) {
          quoted = !quoted;
        }
        i++;
      } else if (slashes > 0) {
        word += '\\'.repeat(slashes);
      } else {
        word += line[i++];
      }
    }
    words.push(word);
  }
}

test('the cmd.exe line: the C runtime splits it back into the arguments, and cmd.exe expands no %NAME%', () => {
  for (const [program, ...args] of quoting) {
    const line = rules.command_lines(program, args).cmd;
    const [command, file] = line.split(' > ');
    assert.equal(file, `${program}.dat`);
    // cmd.exe's escapes taken off: a ^ stands for the character after it.
    const unescaped = command.replace(/\^(.)/g, '$1');
    assert.deepEqual(crt_words(unescaped), [program, ...args], line);
    // Between two %s, a quote: no variable's name.
    assert.doesNotMatch(unescaped, /%[^"%]*%/, `${line}: a %NAME% that cmd.exe could expand`);
  }
  assert.equal(rules.command_lines('cyclix', ['0', '1 000', '8']).cmd, 'cyclix 0 "1 000" 8 > cyclix.dat');
  assert.equal(rules.command_lines('cyclix', ['0', '1\n2', '8']).cmd, null);
  assert.equal(rules.command_lines('cyclix', ['0', '1 000', '8']).sh, "cyclix 0 '1 000' 8 > cyclix.dat");
});

test('the link carries every argument exactly, and the older form still reads', () => {
  for (const [program, ...args] of quoting)
    assert.deepEqual(rules.read_link(rules.link_query(program, args)), {program, args});
  assert.deepEqual(rules.read_link('?run=cyclix+0+1.0+8'), {program: 'cyclix', args: ['0', '1.0', '8']});
  assert.equal(rules.read_link(''), null);
});

test('the count line and the lines read as values', () => {
  assert.deepEqual(rules.split_lines('1\n2\n3'), {lines: ['1', '2'], rest: '3'});
  assert.equal(rules.count_text(['1', '2'], '3'), '2 lines on standard output, then 1 byte of a line cut short (no line end)');
  assert.equal(rules.count_text(['1'], ''), '1 line on standard output');
  assert.deepEqual([' +INF', '-INF', '+NAN', '-NAN', ' 0.500000000000000', '-2.000000000000000'].map(rules.value_of),
    [Infinity, -Infinity, NaN, NaN, 0.5, -2]);
});

// The labels of the y axis for values, as the plot writes them: the marks' labels from bottom
// to top, the bounds' labels, the offset.
function labels_of(values, marks = []) {
  const range = rules.value_range(values, marks);
  const scale = rules.scale(range.lo, range.hi, 6);
  return {range, scale, ticks: scale.marks.map(scale.label), offset: scale.offset_text,
    caption: rules.bounds_text(range, marks, scale.offset_text)};
}

// Each label read back (with the offset) is its mark's value to the step's digits, and the
// labels are distinct and rise with the values.
function assert_labels_read(what, values, marks) {
  const {scale, ticks, offset} = labels_of(values, marks);
  assert.ok(ticks.length >= 3, `${what}: ${ticks.length} marks`);
  assert.equal(new Set(ticks).size, ticks.length, `${what}: equal labels ${ticks}`);
  const base = offset === '' ? 0 : Number(offset.replace('\u2212', '-').replace('e', 'e+').replace('e+-', 'e-'));
  const read = ticks.map((t) => Number(t) + base);
  const step = scale.marks[1] - scale.marks[0];
  read.forEach((r, i) => assert.ok(Math.abs(r - scale.marks[i]) <= step * 1e-6 + Math.abs(r) * 4e-16 &&
    (i === 0 || r > read[i - 1]), `${what}: label ${ticks[i]} (offset ${offset}) for ${scale.marks[i]}`));
  for (const t of ticks)
    assert.ok(t.length <= 11, `${what}: the label ${t} does not fit beside the axis`);
}

// Tables of the shapes the programs write: a large mean with a tiny spread, its negative, near
// the top of the doubles, subnormal, and an ordinary one.
const spread = (m, r) => Array.from({length: 200}, (_, i) => m + r * Math.sin(i));
const offset_cases = [
  ['large mean, tiny range', spread(1000, 0.001), '+1000'],
  ['negative', spread(-1000, 0.001), '\u22121000'],
  ['1e300', spread(1e300, 1e290), '+1e300'],
  ['subnormal', spread(0, 1e-310), ''],
  ['wide', spread(0, 1e308), ''],
  ['ordinary', spread(0, 1), ''],
  ['one value', [7, 7, 7], ''],
];

test('the labels read at any scale and offset', () => {
  for (const [what, values, offset] of offset_cases) {
    assert_labels_read(what, values, []);
    assert.equal(labels_of(values).offset, offset, what);
  }
  assert_labels_read('noisix 1000 0.001 with its bounds', spread(1000, 0.001), [{name: 'm\u2212R', value: 999.999},
    {name: 'm+R', value: 1000.001}]);
});

test('the caption gives the least and greatest values in full, and a true account where none is finite', () => {
  const values = spread(1000, 0.001);
  const marks = rules.run_marks(noisix, ['1000', '0.001', '200', '1']);
  const {caption} = labels_of(values, marks);
  const m = /the least value ([^,]+), the greatest ([^,]+), m\u2212R = ([^,]+), m\+R = ([^.]+\.\d+)\./.exec(caption);
  assert.ok(m !== null, caption);
  assert.deepEqual(m.slice(1).map(Number), [Math.min(...values), Math.max(...values), 1000 - 0.001, 1000 + 0.001]);
  assert.match(caption, /differences from 1000\.$/);
  for (const values of [[Infinity, Infinity, -Infinity], [NaN, NaN], [-Infinity]]) {
    const {caption, ticks, range} = labels_of(values);
    assert.equal(caption, 'No sample is a finite number, so none is on the scale.', String(values));
    assert.deepEqual(range.bounds, [], `${values}: a dashed line where no sample is`);
    assert.ok(ticks.length === 0 || range.bounds.length === 0);
  }
  const mixed = labels_of([1, Infinity, NaN, -3]);
  assert.equal(mixed.caption, 'Dashed lines: the least value \u22123, the greatest 1.');
  assert.equal(rules.specials_text([1, Infinity, NaN, -3, -Infinity, Infinity]),
    'Not on the scale: 2 +INF samples, marked on the top edge; 1 \u2212INF sample, marked on the bottom edge; ' +
    '1 not-a-number, marked as rings on the middle line.');
});

test('the pointer and the keys stay on the table', () => {
  assert.deepEqual([0, 84, 100, 500, 900].map((x) => rules.index_at(84, 884, 8, x)), [0, 0, 0, 4, 7]);
  assert.deepEqual(['End', 'Home', 'ArrowRight', 'ArrowLeft', 'PageUp', 'Tab'].map((k) => rules.key_index(k, 5, 100)),
    [99, 0, 6, 4, 15, undefined]);
  assert.equal(rules.key_index('ArrowLeft', -1, 100), 0);
});

// --- the WAV file ---------------------------------------------------------------------------

// The WAV file SoX writes from lines of text at a rate, or null without SoX.
function sox_wav(lines, rate) {
  if (child_process.spawnSync('sox', ['--version']).status !== 0)
    return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrand-sox-'));
  try {
    const dat = lines.map((l, i) => `${i / rate} ${l}\n`).join('');
    fs.writeFileSync(path.join(dir, 'table.dat'), `; Sample Rate ${rate}\n; Channels 1\n${dat}`);
    const r = child_process.spawnSync('sox', ['table.dat', '-e', 'floating-point', '-b', '32', 'table.wav'], {cwd: dir});
    assert.equal(r.status, 0, r.stderr.toString());
    return fs.readFileSync(path.join(dir, 'table.wav'));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Lines as the programs write them: both signs at halves of 2^-31 and of 2^-24, the clip
// bounds and around them, and the first lines of the runs that tell a rounding apart:
// pulsix -0.500000030035153 0 2 4 1 (a negative half), pulsix 0.9999999697 0 2 4 1 (the top
// bound).
const halves = ['0.000000000232831', '-0.000000000232831', '0.000000000698492', '-0.000000000698492',
  '-0.500000030035153', '0.500000030035153', '-0.500000029802322', '0.500000029802322', '0.999999969732016',
  '0.999999970197678', '-0.999999999767169', '-1.000000000000000', '1.000000000000000', '0.999999999767169',
  '-1.000000000232831', '1.000000000232831', '2.000000000000000', '-7.000000000000000', '0.000000000000000',
  '-0.000000000000000', '0.123456789012345', '-0.987654321098765'];

test('the WAV samples are SoX\'s: halves away from zero, the clip bounds, each sign', (t) => {
  const rate = 48000;
  const samples = rules.float_samples(halves.map(rules.value_of));
  const file = Buffer.from(rules.wav_file(samples, rate));
  const sox = sox_wav(halves, rate);
  if (sox === null)
    return t.skip('SoX is missing (Debian package sox)');
  assert.equal(file.length, sox.length);
  const theirs = Array.from(halves, (_, i) => sox.readFloatLE(58 + 4 * i));
  assert.deepEqual(Array.from(samples), theirs);
  assert.ok(file.equals(sox), 'the header differs from SoX\'s');
});

test('the WAV samples of specials: not-a-number is 0, infinities clip to the ends', () => {
  const samples = rules.float_samples([NaN, Infinity, -Infinity, -NaN].map(Number));
  assert.deepEqual(Array.from(samples), [0, 1, -1, 0]);
  const file = Buffer.from(rules.wav_file(samples, 8000));
  const header = {riff: file.toString('latin1', 0, 4), size: file.readUInt32LE(4), format: file.toString('latin1', 8, 16),
    tag: file.readUInt16LE(20), channels: file.readUInt16LE(22), rate: file.readUInt32LE(24), bits: file.readUInt16LE(34),
    frames: file.readUInt32LE(46), data: file.readUInt32LE(54)};
  assert.deepEqual(header, {riff: 'RIFF', size: 66, format: 'WAVEfmt ', tag: 3, channels: 1, rate: 8000, bits: 32,
    frames: 4, data: 16});
  for (let i = 0; i < 4; i++)
    assert.ok(Number.isFinite(file.readFloatLE(58 + 4 * i)), `sample ${i} is not a number`);
});
