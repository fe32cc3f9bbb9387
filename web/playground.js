// SPDX-License-Identifier: MIT
// The page: a program and its arguments as fields, a run of the WebAssembly program, its lines,
// standard error and status, a plot of the values, the file to download, the table as a WAV
// file and as a looped sound, the command line to copy, and a link that runs the same again.
// Text from the link and the fields reaches the program as its arguments and is shown only as
// text (textContent), never as markup.
import {manual} from './manual.js';
import {run_command} from './wasi.js';

const $ = (id) => document.getElementById(id);
const excerpt_lines = 6; // shown at each end of a long table
const count_min = -32768, count_max = 32767; // the 16-bit range every count wraps into

const modules = new Map();
function load(program) {
  if (!modules.has(program)) {
    modules.set(program, fetch(`${program}.wasm`).then((response) => {
      if (!response.ok)
        throw new Error(`${program}.wasm: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  }
  return modules.get(program);
}

// --- the fields -----------------------------------------------------------------------------

function field_row(id, name, control, meaning_text) {
  const label = document.createElement(id === null ? 'span' : 'label');
  const meaning = document.createElement('span');
  label.className = 'name';
  label.textContent = name;
  if (id !== null)
    label.htmlFor = id;
  meaning.className = 'meaning';
  meaning.textContent = meaning_text;
  const row = document.createElement('div');
  row.className = 'field';
  row.append(label, control, meaning);
  return row;
}

// The fields: one a value, labelled with the argument's name and its meaning from the manual
// page; values beyond the program's count are labelled as extra, missing ones as left out.
function show_fields(program, values) {
  const known = manual[program].arguments;
  const rows = values.map((value, i) => {
    const input = document.createElement('input');
    input.id = `argument-${i}`;
    input.name = 'argument';
    input.value = value;
    input.spellcheck = false;
    input.autocomplete = 'off';
    if (i < known.length)
      return field_row(input.id, known[i].name, input, known[i].meaning);
    return field_row(input.id, 'extra', input,
      `Not an argument of ${program}: the count is wrong, and ${program} prints its usage text.`);
  });
  for (let i = values.length; i < known.length; i++) {
    const missing = document.createElement('span');
    missing.textContent = 'left out';
    rows.push(field_row(null, known[i].name, missing,
      `${known[i].meaning} Left out, the count is wrong, and ${program} prints its usage text.`));
  }
  $('fields').replaceChildren(...rows);
  $('description').textContent = manual[program].description;
}

function field_values() {
  return Array.from(document.querySelectorAll('#fields input'), (input) => input.value);
}

// --- how the programs read their arguments, for the notes ------------------------------------

// An integer argument as the programs read it: white space, a sign, digits; wrapped to 16 bits.
// Returns the number as written and as read.
function read_integer(text) {
  const m = /^[ \t\n\v\f\r]*([+-]?)(\d*)/.exec(text);
  const written = m[2] === '' ? 0n : BigInt(m[1] + m[2]);
  return {written, read: Number(BigInt.asIntN(16, written))};
}

// A real as the programs read it, near enough for the notes (the longest prefix that is a
// number; no number reads as 0).
function read_real(text) {
  const m = /^[ \t\n\v\f\r]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?/.exec(text);
  return m === null ? 0 : Number(m[0]);
}

// A count that is read as a real and cut toward zero, then wrapped like an integer.
function read_cut(text) {
  const real = Math.trunc(read_real(text));
  if (!Number.isFinite(real) || Math.abs(real) >= 2 ** 63)
    return null; // the program stops with a fault before its first line
  const written = BigInt(real);
  return {written, read: Number(BigInt.asIntN(16, written))};
}

function read_count(argument, text) {
  if (argument.reads === 'integer')
    return read_integer(text);
  if (argument.reads === 'cut')
    return read_cut(text);
  return null;
}

function minus(n) {
  return String(n).replace('-', '\u2212');
}

// What the page tells besides the program's own output: the counts that wrap, a period that
// writes nothing, and a table longer than its period.
function run_notes(program, args, count) {
  const known = manual[program].arguments;
  if (args.length !== known.length)
    return [];
  const notes = [];
  const counts = new Map();
  known.forEach((argument, i) => {
    const c = read_count(argument, args[i]);
    if (c === null)
      return;
    counts.set(argument.name, c.read);
    if (c.written < count_min || c.written > count_max)
      notes.push(`${argument.name} = ${args[i].trim()} reads as ${minus(c.read)}: integers wrap ` +
        `into the 16-bit range \u221232768 to 32767.`);
  });
  const period = known.find((a) => counts.has(a.name) && (a.name === 'D' || a.name === 'N'));
  if (period === undefined)
    return notes;
  const p = counts.get(period.name);
  if (p <= 0 && count === 0)
    notes.push(`A length ${period.name} of 0 or less writes nothing: ${program} wrote 0 lines.`);
  else if (p > 0 && count > p) {
    // Why, in the words of the manual page's OUTPUT (both transition samples are always written).
    let why = '';
    if (counts.has('D1')) {
      const d1 = counts.get('D1');
      why = d1 === count_max ? `: D1 = 32767 is a special case, the A2 part starts at index ` +
        `\u221232768 and the table has D+65536 lines` : d1 >= p ? `: with D1 \u2265 D the table runs ` +
        `to its second transition sample, at index D1 = ${d1}, so it holds D1+1 lines` : d1 <= 0 ?
        `: with D1 \u2264 0 both transition samples are written, so the table holds D\u2212D1+1 lines` : '';
    }
    notes.push(`${program} wrote ${count} lines, more than ${period.name} = ${p}${why}.`);
  }
  return notes;
}

// --- the command line and the link -----------------------------------------------------------

// A word the shell takes as it stands, or the word in single quotes.
function shell_word(text) {
  return /^[A-Za-z0-9_+\-.,:=/@%]+$/.test(text) ? text : `'${text.replaceAll("'", "'\\''")}'`;
}

function file_name(program, kind = 'dat') {
  return `${program}.${kind}`;
}

// A link carries the program and each argument in a parameter of its own, so that any text,
// spaces included, comes back exactly: ?program=cyclix&arg=0&arg=1.0&arg=64.
function link_query(program, args) {
  const query = new URLSearchParams({program});
  for (const a of args)
    query.append('arg', a);
  return '?' + query.toString();
}

// The program and arguments of a link: the form above, or the older ?run=PROGRAM+ARG+...,
// split at spaces.
function read_link(search) {
  const query = new URLSearchParams(search);
  if (query.has('program'))
    return {program: query.get('program'), args: query.getAll('arg')};
  if (query.has('run')) {
    const [program, ...args] = query.get('run').split(' ');
    return {program, args};
  }
  return null;
}

// --- the lines ------------------------------------------------------------------------------

function value_of(line) {
  const special = /^\s?([+-])(INF|NAN)$/.exec(line);
  if (special !== null)
    return special[2] === 'NAN' ? NaN : special[1] === '-' ? -Infinity : Infinity;
  return Number(line);
}

// The whole lines of standard output, and the bytes of a last line without its line end (a
// run stopped by a fault keeps only whole 512-byte blocks).
function split_lines(text) {
  const end = text.lastIndexOf('\n');
  return {lines: end < 0 ? [] : text.slice(0, end).split('\n'), rest: text.slice(end + 1)};
}

function count_text(lines, rest) {
  const n = lines.length;
  const whole = `${n} line${n === 1 ? '' : 's'} on standard output`;
  if (rest === '')
    return whole;
  const bytes = new TextEncoder().encode(rest).length;
  return `${whole}, then ${bytes} byte${bytes === 1 ? '' : 's'} of a line cut short (no line end)`;
}

function show_excerpt(lines, rest) {
  const shown = [];
  const text = (part) => document.createTextNode(part.map((l) => l + '\n').join(''));
  if (lines.length <= 2 * excerpt_lines + 1) {
    shown.push(text(lines));
  } else {
    shown.push(text(lines.slice(0, excerpt_lines)));
    const gap = document.createElement('span');
    gap.className = 'gap';
    gap.textContent = `\u2026 ${lines.length - 2 * excerpt_lines} lines more \u2026\n`;
    shown.push(gap, text(lines.slice(-excerpt_lines)));
  }
  if (rest !== '')
    shown.push(document.createTextNode(rest));
  $('excerpt').replaceChildren(...shown);
}

// --- the plot -------------------------------------------------------------------------------

const plot = {values: [], lines: [], marks: [], base: null, layout: null, pending: null, index: null};

// About count steps of 1, 2 or 5 times a power of ten between lo and hi.
function ticks(lo, hi, count) {
  const span = hi - lo;
  if (!Number.isFinite(span) || span <= 0)
    return lo < 0 && hi > 0 ? [lo, 0, hi] : [lo, hi];
  const raw = span / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
  const marks = [];
  for (let t = Math.ceil(lo / step) * step; t <= hi + step * 1e-9; t += step)
    marks.push(Math.abs(t) < step * 1e-9 ? 0 : t);
  return marks;
}

function tick_text(t) {
  return String(Number(t.toPrecision(6)));
}

function colours() {
  const style = getComputedStyle($('plot'));
  const get = (name) => style.getPropertyValue(name).trim();
  return {back: get('--plot-back'), grid: get('--plot-grid'), text: get('--plot-text'),
    axis: get('--plot-axis'), line: get('--plot-line'), bound: get('--plot-bound'),
    pointer: get('--plot-pointer'), special: get('--plot-special')};
}

// The least and greatest finite values, and the bounds to mark: the table's own, and any the
// run adds (m±R for noisix).
function value_range(values, marks) {
  let lo = Infinity, hi = -Infinity;
  for (const v of values) {
    if (Number.isFinite(v)) {
      if (v < lo)
        lo = v;
      if (v > hi)
        hi = v;
    }
  }
  if (lo > hi)
    lo = hi = 0;
  // The run's own bounds first: where two labels would overlap, the first is the one written.
  const bounds = [...new Set([...marks.map((m) => m.value).filter(Number.isFinite), lo, hi])];
  let bottom = Math.min(...bounds), top = Math.max(...bounds);
  if (bottom === top) {
    const d = bottom !== 0 ? Math.abs(bottom) / 10 : 1;
    bottom -= d;
    top += d;
  }
  // A margin of a tenth of the range above and below, so that no run lies on the frame;
  // halves, so that a range from -1e308 to 1e308 does not overflow.
  const margin = (top / 2 - bottom / 2) / 5;
  return {lo: bottom - margin, hi: top + margin, bounds, least: lo, greatest: hi};
}

// The dashed lines in words, for those who do not see the plot.
function bounds_text(range, marks) {
  const said = [`the least value ${minus(tick_text(range.least))}`, `the greatest ${minus(tick_text(range.greatest))}`,
    ...marks.filter((m) => Number.isFinite(m.value)).map((m) => `${m.name} = ${minus(tick_text(m.value))}`)];
  return `Dashed lines: ${said.join(', ')}.`;
}

// Where things go: the frame's box in CSS pixels, and sample i held from x_of(i) to x_of(i+1),
// so that the n samples fill the axis from end to end.
function plot_layout(width, height, n, range, ratio) {
  const box = {left: 84, right: width - 14, top: 12, bottom: height - 40};
  const x_of = (i) => box.left + (i / n) * (box.right - box.left);
  const y_of = (v) => box.bottom - ((v / 2 - range.lo / 2) / (range.hi / 2 - range.lo / 2)) * (box.bottom - box.top);
  return {box, x_of, y_of, n, ratio, range};
}

function draw_frame(g, layout, c) {
  const {box, x_of, y_of, n, range} = layout;
  g.fillStyle = c.back;
  g.fillRect(0, 0, box.right + 14, box.bottom + 40);
  g.font = '12px ui-monospace, "DejaVu Sans Mono", monospace';
  g.lineWidth = 1;
  g.textAlign = 'right';
  g.textBaseline = 'middle';
  // The grid under the bounds (dashed); the bounds' labels first, then the ticks' labels
  // where no label is near.
  const across = (v, colour) => {
    const y = Math.round(y_of(v)) + 0.5;
    g.strokeStyle = colour;
    g.beginPath();
    g.moveTo(box.left, y);
    g.lineTo(box.right, y);
    g.stroke();
  };
  const labelled = [];
  const label = (v, colour, space) => {
    const y = Math.round(y_of(v)) + 0.5;
    if (labelled.every((l) => Math.abs(l - y) > space)) {
      g.fillStyle = colour;
      g.fillText(tick_text(v), box.left - 6, y);
      labelled.push(y);
    }
  };
  const levels = ticks(range.lo, range.hi, 6);
  levels.forEach((t) => across(t, c.grid));
  g.setLineDash([4, 3]);
  range.bounds.forEach((b) => across(b, c.bound));
  range.bounds.forEach((b) => label(b, c.bound, 12));
  levels.forEach((t) => label(t, c.text, 14));
  g.setLineDash([]);
  g.fillStyle = c.text;
  g.textAlign = 'center';
  g.textBaseline = 'top';
  for (const t of ticks(0, n, 8).filter(Number.isInteger)) {
    const x = Math.round(x_of(t)) + 0.5;
    g.strokeStyle = c.grid;
    g.beginPath();
    g.moveTo(x, box.top);
    g.lineTo(x, box.bottom);
    g.stroke();
    g.fillText(String(t), x, box.bottom + 5);
  }
  g.fillText('sample index', (box.left + box.right) / 2, box.bottom + 22);
  g.strokeStyle = c.axis;
  g.beginPath();
  g.moveTo(box.left + 0.5, box.top);
  g.lineTo(box.left + 0.5, box.bottom + 0.5);
  g.lineTo(box.right, box.bottom + 0.5);
  g.stroke();
}

// Each sample held to the next: a level from x_of(i) to x_of(i+1), then the jump to the next
// sample as a vertical step. A sample that is no finite number breaks the line.
function draw_steps(g, layout, values) {
  const {x_of, y_of, n} = layout;
  g.beginPath();
  let pen = false;
  for (let i = 0; i < n; i++) {
    if (!Number.isFinite(values[i])) {
      pen = false;
      continue;
    }
    const y = y_of(values[i]);
    if (pen)
      g.lineTo(x_of(i), y);
    else
      g.moveTo(x_of(i), y);
    g.lineTo(x_of(i + 1), y);
    pen = true;
  }
  g.stroke();
}

// More samples than pixel columns: each column is a stroke from the least to the greatest of
// its samples and the one before them, so that no peak is lost and the line is whole.
function draw_columns(g, layout, values) {
  const {box, y_of, n} = layout;
  const columns = Math.max(1, Math.floor(box.right - box.left));
  g.beginPath();
  for (let c = 0; c < columns; c++) {
    const first = Math.floor((c * n) / columns), end = Math.floor(((c + 1) * n) / columns);
    let a = Infinity, b = -Infinity;
    for (let i = Math.max(first - 1, 0); i < Math.max(end, first + 1); i++) {
      const v = values[i];
      if (Number.isFinite(v)) {
        if (v < a)
          a = v;
        if (v > b)
          b = v;
      }
    }
    if (a <= b) {
      g.moveTo(box.left + c + 0.5, y_of(b) - 0.5);
      g.lineTo(box.left + c + 0.5, y_of(a) + 0.5);
    }
  }
  g.stroke();
}

// Infinite samples as triangles on the frame's top (+INF) or bottom (-INF) edge, not-a-numbers
// as rings on the middle line; returns what the note says of them.
function draw_specials(g, layout, values, c) {
  const {box, x_of} = layout;
  const found = {'+INF': 0, '-INF': 0, 'NAN': 0};
  g.fillStyle = c.special;
  g.strokeStyle = c.special;
  values.forEach((v, i) => {
    if (Number.isFinite(v))
      return;
    const x = (x_of(i) + x_of(i + 1)) / 2;
    g.beginPath();
    if (Number.isNaN(v)) {
      found.NAN++;
      g.arc(x, (box.top + box.bottom) / 2, 3, 0, 2 * Math.PI);
      g.stroke();
      return;
    }
    const up = v > 0;
    found[up ? '+INF' : '-INF']++;
    const y = up ? box.top : box.bottom;
    g.moveTo(x - 4, up ? y + 7 : y - 7);
    g.lineTo(x + 4, up ? y + 7 : y - 7);
    g.lineTo(x, y);
    g.closePath();
    g.fill();
  });
  const said = [];
  if (found['+INF'] > 0)
    said.push(`${found['+INF']} +INF sample${found['+INF'] === 1 ? '' : 's'}, marked on the top edge`);
  if (found['-INF'] > 0)
    said.push(`${found['-INF']} \u2212INF sample${found['-INF'] === 1 ? '' : 's'}, marked on the bottom edge`);
  if (found.NAN > 0)
    said.push(`${found.NAN} not-a-number${found.NAN === 1 ? '' : 's'}, marked as rings on the middle line`);
  return said.length > 0 ? `Not on the scale: ${said.join('; ')}.` : '';
}

function draw_plot() {
  const canvas = $('plot');
  const values = plot.values;
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth, height = canvas.clientHeight;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  const c = colours();
  const layout = plot_layout(width, height, values.length, value_range(values, plot.marks), ratio);
  draw_frame(g, layout, c);
  g.strokeStyle = c.line;
  g.lineWidth = 1.5;
  if (values.length <= layout.box.right - layout.box.left)
    draw_steps(g, layout, values);
  else
    draw_columns(g, layout, values);
  $('plot-note').textContent = draw_specials(g, layout, values, c);
  $('bounds').textContent = bounds_text(layout.range, plot.marks);
  plot.base = g.getImageData(0, 0, canvas.width, canvas.height);
  plot.layout = layout;
  // The frame, for a reader of the pixels (the tests).
  Object.assign(canvas.dataset, {left: layout.box.left, right: layout.box.right, top: layout.box.top,
    bottom: layout.box.bottom});
  if (plot.index !== null)
    show_sample(plot.index);
}

// The sample at index i: a guide through its span, a mark, and its exact line.
function show_sample(i) {
  const {box, x_of, y_of, ratio} = plot.layout;
  plot.index = i;
  const g = $('plot').getContext('2d');
  g.putImageData(plot.base, 0, 0);
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  const c = colours();
  const x = Math.round((x_of(i) + x_of(i + 1)) / 2) + 0.5;
  g.strokeStyle = c.pointer;
  g.lineWidth = 1;
  g.beginPath();
  g.moveTo(x, box.top);
  g.lineTo(x, box.bottom);
  g.stroke();
  const v = plot.values[i];
  if (Number.isFinite(v)) {
    g.fillStyle = c.pointer;
    g.beginPath();
    g.arc(x, y_of(v), 4, 0, 2 * Math.PI);
    g.fill();
  }
  $('pointer').textContent = `index ${i}: ${plot.lines[i]}`;
}

function index_at(x) {
  const {box, n} = plot.layout;
  return Math.min(n - 1, Math.max(0, Math.floor(((x - box.left) / (box.right - box.left)) * n)));
}

$('plot').addEventListener('pointermove', (event) => {
  if (plot.layout === null)
    return;
  plot.x = event.offsetX;
  if (plot.pending === null)
    plot.pending = requestAnimationFrame(() => {
      plot.pending = null;
      show_sample(index_at(plot.x));
    });
});

// From the keyboard: the arrows step a sample, Page Up and Page Down a tenth of the table,
// Home and End go to its ends.
$('plot').addEventListener('keydown', (event) => {
  if (plot.layout === null)
    return;
  const n = plot.layout.n, at = plot.index ?? -1;
  const step = Math.max(1, Math.round(n / 10));
  const to = {ArrowRight: at + 1, ArrowUp: at + 1, ArrowLeft: at - 1, ArrowDown: at - 1,
    PageUp: at + step, PageDown: at - step, Home: 0, End: n - 1}[event.key];
  if (to === undefined)
    return;
  event.preventDefault();
  show_sample(Math.min(n - 1, Math.max(0, to)));
});

window.addEventListener('resize', () => {
  if (!$('figure').hidden && plot.values.length > 0)
    draw_plot();
});
matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
  if (!$('figure').hidden && plot.values.length > 0)
    draw_plot();
});

// --- the WAV file and the sound -------------------------------------------------------------

// A value as a 32-bit float sample, rounded as SoX rounds a text value when it writes a float
// WAV file: to the nearest multiple of 2^-31 (halves away from zero) within [-1, 1 - 2^-31],
// then to a multiple of 2^-24 (halves up), with 1 for the top 64 steps. Infinities clip to the
// ends; a not-a-number is 0.
function float_sample(v) {
  if (Number.isNaN(v))
    return 0;
  const top = 2 ** 31;
  let s = v * top;
  s = s < 0 ? (s <= -top - 0.5 ? -top : Math.ceil(s - 0.5)) : (s >= top - 0.5 ? top - 1 : Math.floor(s + 0.5));
  if (s > top - 1 - 64)
    return 1;
  return (Math.floor((s + 64) / 128) * 128) / top;
}

function float_samples(values) {
  return Float32Array.from(values, float_sample);
}

// A mono WAV file of 32-bit float samples: the RIFF header, the format chunk of an IEEE float
// format (tag 3, with its 2-byte extension size), the fact chunk with the number of samples,
// and the data chunk.
function wav_file(samples, rate) {
  const data = samples.length * 4;
  const bytes = new ArrayBuffer(58 + data);
  const view = new DataView(bytes);
  const text = (at, word) => [...word].forEach((ch, k) => view.setUint8(at + k, ch.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, 50 + data, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 18, true);
  view.setUint16(20, 3, true); // IEEE float
  view.setUint16(22, 1, true); // mono
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * 4, true); // bytes a second
  view.setUint16(32, 4, true); // bytes a frame
  view.setUint16(34, 32, true); // bits a sample
  view.setUint16(36, 0, true); // no extension
  text(38, 'fact');
  view.setUint32(42, 4, true);
  view.setUint32(46, samples.length, true);
  text(50, 'data');
  view.setUint32(54, data, true);
  samples.forEach((sample, i) => view.setFloat32(58 + 4 * i, sample, true));
  return bytes;
}

function wav_rate() {
  const rate = Math.round(Number($('rate').value));
  return Number.isFinite(rate) && rate >= 1 && rate <= 768000 ? rate : 48000;
}

const urls = {dat: null, wav: null};
function offer(id, kind, bytes, name) {
  if (urls[kind] !== null)
    URL.revokeObjectURL(urls[kind]);
  urls[kind] = URL.createObjectURL(new Blob([bytes], {type: kind === 'wav' ? 'audio/wav' : 'application/octet-stream'}));
  const a = $(id);
  a.href = urls[kind];
  a.download = name;
}

function offer_wav() {
  const program = plot.program;
  offer('wav', 'wav', wav_file(float_samples(plot.values), wav_rate()), file_name(program, 'wav'));
  $('wav').textContent = `Save ${file_name(program, 'wav')}`;
}

// The table as a wavetable: an AudioBuffer of its samples at the context's sample rate, looped
// and played faster or slower, so that the whole table repeats at the frequency asked for.
const sound = {context: null, source: null, gain: null, buffer: null};

function table_buffer(context) {
  const samples = float_samples(plot.values);
  const buffer = context.createBuffer(1, Math.max(1, samples.length), context.sampleRate);
  buffer.copyToChannel(samples, 0);
  return buffer;
}

function frequency() {
  const f = Number($('frequency').value);
  return Number.isFinite(f) && f > 0 ? Math.min(f, 20000) : 440;
}

// What plays, for the console and the tests.
window.veltrand = {sound};

function listen() {
  stop();
  sound.context ??= new AudioContext();
  const context = sound.context;
  sound.buffer = table_buffer(context);
  sound.gain = context.createGain();
  sound.gain.gain.value = Number($('volume').value);
  sound.source = context.createBufferSource();
  sound.source.buffer = sound.buffer;
  sound.source.loop = true;
  sound.source.playbackRate.value = (frequency() * sound.buffer.length) / context.sampleRate;
  sound.source.connect(sound.gain).connect(context.destination);
  sound.source.start();
  context.resume();
  $('stop').disabled = false;
  document.body.dataset.sound = 'playing';
}

function stop() {
  if (sound.source !== null) {
    sound.source.stop();
    sound.source.disconnect();
    sound.source = null;
  }
  $('stop').disabled = true;
  document.body.dataset.sound = 'stopped';
}

$('listen').addEventListener('click', listen);
$('stop').addEventListener('click', stop);
$('volume').addEventListener('input', () => {
  if (sound.gain !== null)
    sound.gain.gain.value = Number($('volume').value);
});
$('frequency').addEventListener('input', () => {
  if (sound.source !== null)
    sound.source.playbackRate.value = (frequency() * sound.buffer.length) / sound.context.sampleRate;
});
$('rate').addEventListener('change', () => {
  if (plot.values.length > 0)
    offer_wav();
});

// --- a run ----------------------------------------------------------------------------------

// The program's bytes: status, count, standard output and error, the file to download.
function show_output(program, result, text, lines, rest) {
  const decoder = new TextDecoder();
  $('status').value = String(result.status);
  $('count').textContent = count_text(lines, rest);
  $('stdout').textContent = text;
  $('stderr').textContent = decoder.decode(result.stderr);
  show_excerpt(lines, rest);
  offer('download', 'dat', result.stdout, file_name(program));
  $('download').textContent = `Download ${file_name(program)}`;
}

// The same run elsewhere: the command line to copy, and the link (also in the address bar).
function show_command(program, args) {
  $('command').textContent = [program, ...args].map(shell_word).join(' ') + ` > ${file_name(program)}`;
  const query = link_query(program, args);
  $('link').href = query;
  history.replaceState(null, '', query);
}

// What went wrong, if anything: the usage text for a wrong count, or a fault (status 3).
function run_message(program, args, status) {
  const expected = manual[program].arguments.length;
  if (args.length !== expected)
    return `${program} takes ${expected} arguments and was given ${args.length}: it printed its usage text.`;
  if (status === 3)
    return `${program} stopped at a floating-point fault; the file holds the 512-byte blocks written before it.`;
  return '';
}

// The bounds a run adds to the plot: m-R and m+R of noisix's interval.
function run_marks(program, args) {
  const known = manual[program].arguments.map((a) => a.name);
  const m = known.indexOf('m'), r = known.indexOf('R');
  if (m < 0 || r < 0)
    return [];
  const mean = read_real(args[m]), half = read_real(args[r]);
  return [{name: 'm\u2212R', value: mean - half}, {name: 'm+R', value: mean + half}];
}

function show_plot(program, args, lines) {
  const plotted = args.length === manual[program].arguments.length && lines.length > 0;
  $('figure').hidden = !plotted;
  $('sound').hidden = !plotted;
  plot.layout = null;
  plot.index = null;
  if (!plotted)
    return;
  plot.program = program;
  plot.lines = lines;
  plot.values = lines.map(value_of);
  plot.marks = run_marks(program, args);
  $('pointer').textContent = 'Point at the plot, or focus it and press the arrow keys, to read a sample.';
  draw_plot();
  offer_wav();
}

function show_result(program, args, result) {
  const text = new TextDecoder().decode(result.stdout);
  const {lines, rest} = split_lines(text);
  stop();
  show_output(program, result, text, lines, rest);
  show_command(program, args);
  $('message').textContent = run_message(program, args, result.status);
  $('notes').replaceChildren(...run_notes(program, args, lines.length).map((note) => {
    const p = document.createElement('p');
    p.textContent = note;
    return p;
  }));
  $('result').hidden = false;
  show_plot(program, args, lines);
  $('announce').textContent = `${program} ran: exit status ${result.status}, ${$('count').textContent}.`;
}

async function run(program, args) {
  document.body.dataset.state = 'running';
  $('run').disabled = true;
  try {
    const module = await load(program);
    const start = performance.now();
    const result = run_command(module, program, args);
    const ran = performance.now();
    show_result(program, args, result);
    const shown = performance.now();
    document.body.dataset.runMs = (ran - start).toFixed(1);
    document.body.dataset.showMs = (shown - ran).toFixed(1);
    document.body.dataset.state = 'done';
  } catch (error) {
    $('message').textContent = `The run failed: ${error.message}`;
    document.body.dataset.state = 'error';
  } finally {
    $('run').disabled = false;
  }
}

// --- the controls ---------------------------------------------------------------------------

$('served').remove(); // the script runs, so the page is served
$('program').replaceChildren(...Object.keys(manual).map((name) => new Option(name)));
$('program').addEventListener('change', () => {
  const program = $('program').value;
  show_fields(program, manual[program].example);
});
$('more').addEventListener('click', () => {
  const program = $('program').value;
  const values = field_values();
  const known = manual[program].example;
  values.push(values.length < known.length ? known[values.length] : '');
  show_fields(program, values);
});
$('fewer').addEventListener('click', () => {
  const program = $('program').value;
  show_fields(program, field_values().slice(0, -1));
});
$('form').addEventListener('submit', (event) => {
  event.preventDefault();
  run($('program').value, field_values());
});
$('copy').addEventListener('click', async () => {
  const text = $('command').textContent;
  try {
    await navigator.clipboard.writeText(text);
    $('copy').textContent = 'Copied';
  } catch {
    getSelection().selectAllChildren($('command')); // copy by hand where the clipboard is closed
  }
  setTimeout(() => ($('copy').textContent = 'Copy command line'), 1500);
});

// A link runs on load.
const link = read_link(location.search);
const first = Object.keys(manual)[0];
if (link === null) {
  show_fields(first, manual[first].example);
  document.body.dataset.state = 'ready';
} else if (Object.hasOwn(manual, link.program)) {
  $('program').value = link.program;
  show_fields(link.program, link.args);
  run(link.program, link.args);
} else {
  $('message').textContent = `The link names no program of the toolkit: ${link.program}`;
  show_fields(first, manual[first].example);
  document.body.dataset.state = 'done';
}
