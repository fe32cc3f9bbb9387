// SPDX-License-Identifier: MIT
// The page's rules, apart from the page: how the programs read their arguments (for the notes),
// what a run gives to plot, play and save, the command lines and the link, the plot's scale and
// labels, and the WAV file. Nothing here touches the document, so that the page and the tests
// (node --test, no browser) call the same functions. A program's entry is its part of
// manual.js: {description, example, arguments: [{name, meaning, reads}, ...]}.

export const count_min = -32768, count_max = 32767; // the 16-bit range every count wraps into

// --- how the programs read their arguments, for the notes ------------------------------------

// An integer argument as the programs read it: white space, a sign, digits; wrapped to 16 bits.
// Returns the number as written and as read.
export function read_integer(text) {
  const m = /^[ \t\n\v\f\r]*([+-]?)(\d*)/.exec(text);
  const written = m[2] === '' ? 0n : BigInt(m[1] + m[2]);
  return {written, read: Number(BigInt.asIntN(16, written))};
}

// A real as the programs read it, near enough for the notes (the longest prefix that is a
// number; no number reads as 0).
export function read_real(text) {
  const m = /^[ \t\n\v\f\r]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?/.exec(text);
  return m === null ? 0 : Number(m[0]);
}

// A count that is read as a real and cut toward zero, then wrapped like an integer.
export function read_cut(text) {
  const real = Math.trunc(read_real(text));
  if (!Number.isFinite(real) || Math.abs(real) >= 2 ** 63)
    return null; // the program stops with a fault before its first line
  const written = BigInt(real);
  return {written, read: Number(BigInt.asIntN(16, written))};
}

export function read_count(argument, text) {
  if (argument.reads === 'integer')
    return read_integer(text);
  if (argument.reads === 'cut')
    return read_cut(text);
  return null;
}

// A number for reading: the minus sign for a hyphen.
export function minus(n) {
  return String(n).replaceAll('-', '\u2212');
}

// What the page tells besides the program's own output: the counts that wrap, a period that
// writes nothing, and a table longer than its period.
export function run_notes(entry, program, args, count) {
  const known = entry.arguments;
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

// What a run gives: whether it wrote a table (at least one whole line of a run with the right
// count), and what the user is told: the usage text, a fault, or why there is no table. A run
// without a table offers nothing to plot, play or save as a WAV file.
export function run_outcome(entry, program, args, status, count) {
  const expected = entry.arguments.length;
  const none = 'there is no table to plot, play or save as WAV';
  if (args.length !== expected)
    return {table: false, message: `${program} takes ${expected} arguments and was given ` +
      `${args.length}: it printed its usage text, and ${none}.`};
  if (status === 3 && count === 0)
    return {table: false, message: `${program} stopped at a floating-point fault before its ` +
      `first line: the file is empty, and ${none}.`};
  if (status === 3)
    return {table: true, message: `${program} stopped at a floating-point fault; the file holds ` +
      `the 512-byte blocks written before it.`};
  if (count === 0)
    return {table: false, message: `${program} wrote 0 lines: the file is empty, and ${none}.`};
  return {table: true, message: ''};
}

// The bounds a run adds to the plot: m-R and m+R of noisix's interval.
export function run_marks(entry, args) {
  const known = entry.arguments.map((a) => a.name);
  const m = known.indexOf('m'), r = known.indexOf('R');
  if (m < 0 || r < 0 || args.length !== known.length)
    return [];
  const mean = read_real(args[m]), half = read_real(args[r]);
  return [{name: 'm\u2212R', value: mean - half}, {name: 'm+R', value: mean + half}];
}

// --- the command lines and the link ----------------------------------------------------------

export function file_name(program, kind = 'dat') {
  return `${program}.${kind}`;
}

// A word a POSIX shell takes as it stands, or the word in single quotes.
export function shell_word(text) {
  return /^[A-Za-z0-9_+\-.,:=/@%]+$/.test(text) ? text : `'${text.replaceAll("'", "'\\''")}'`;
}

// A word for cmd.exe, or null where cmd.exe cannot pass it (a line end ends its command). The
// program splits its command line by the C runtime's rules: a word with a space, a tab, a quote
// or a %, or an empty one, goes in quotes, each quote inside as \", and the backslashes before
// a quote doubled. Each % stands between a closing and an opening quote ("%"), so that the
// name cmd.exe would look up between two %s holds quotes, which no variable's name does.
// cmd.exe reads the line first: a word with none of its own characters passes as it stands;
// in any other each of them, quotes included, is escaped with ^, so that cmd.exe sees no
// quoted part.
export function cmd_word(text) {
  if (/[\r\n\0]/.test(text))
    return null;
  let word = text;
  if (text === '' || /[ \t"%]/.test(text)) {
    word = '"';
    let slashes = 0;
    for (const ch of text) {
      if (ch === '\\') {
        slashes++;
        continue;
      }
      const quote = ch === '"' || ch === '%'; // a quote of the text's, or one this adds
      word += '\\'.repeat(quote ? 2 * slashes : slashes) + (ch === '"' ? '\\"' : ch === '%' ? '"%"' : ch);
      slashes = 0;
    }
    word += '\\'.repeat(2 * slashes) + '"';
  }
  const special = /[\^&|<>()%!"]/g;
  return special.test(text) ? word.replace(special, '^$&') : word;
}

// The run's command line for a POSIX shell and for cmd.exe, each writing the run's file; the
// second is null where cmd.exe cannot take an argument.
export function command_lines(program, args) {
  const file = ` > ${file_name(program)}`;
  const cmd = args.map(cmd_word);
  return {sh: [program, ...args].map(shell_word).join(' ') + file,
    cmd: cmd.includes(null) ? null : [program, ...cmd].join(' ') + file};
}

// A link carries the program and each argument in a parameter of its own, so that any text,
// spaces included, comes back exactly: ?program=cyclix&arg=0&arg=1.0&arg=64.
export function link_query(program, args) {
  const query = new URLSearchParams({program});
  for (const a of args)
    query.append('arg', a);
  return '?' + query.toString();
}

// The program and arguments of a link: the form above, or the older ?run=PROGRAM+ARG+...,
// split at spaces.
export function read_link(search) {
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

export function value_of(line) {
  const special = /^\s?([+-])(INF|NAN)$/.exec(line);
  if (special !== null)
    return special[2] === 'NAN' ? NaN : special[1] === '-' ? -Infinity : Infinity;
  return Number(line);
}

// The whole lines of standard output, and the text of a last line without its line end (a run
// stopped by a fault keeps only whole 512-byte blocks).
export function split_lines(text) {
  const end = text.lastIndexOf('\n');
  return {lines: end < 0 ? [] : text.slice(0, end).split('\n'), rest: text.slice(end + 1)};
}

export function count_text(lines, rest) {
  const n = lines.length;
  const whole = `${n} line${n === 1 ? '' : 's'} on standard output`;
  if (rest === '')
    return whole;
  const bytes = new TextEncoder().encode(rest).length;
  return `${whole}, then ${bytes} byte${bytes === 1 ? '' : 's'} of a line cut short (no line end)`;
}

// --- the plot's scale -----------------------------------------------------------------------

// The least and greatest finite values (null where there is none), the bounds to mark (the
// table's own, and any the run adds), and the span to show.
export function value_range(values, marks) {
  let lo = Infinity, hi = -Infinity;
  for (const v of values) {
    if (Number.isFinite(v)) {
      if (v < lo)
        lo = v;
      if (v > hi)
        hi = v;
    }
  }
  const finite = lo <= hi;
  // The run's own bounds first: where two labels would overlap, the first is the one written.
  const bounds = [...new Set([...marks.map((m) => m.value).filter(Number.isFinite), ...(finite ? [lo, hi] : [])])];
  if (bounds.length === 0)
    return {lo: -1, hi: 1, bounds, least: null, greatest: null};
  let bottom = Math.min(...bounds), top = Math.max(...bounds);
  if (bottom === top) {
    const d = bottom !== 0 ? Math.abs(bottom) / 10 : 1;
    bottom -= d;
    top += d;
  }
  // A margin of a tenth of the range above and below, so that no run lies on the frame;
  // halves, so that a range from -1e308 to 1e308 does not overflow.
  const margin = (top / 2 - bottom / 2) / 5;
  return {lo: bottom - margin, hi: top + margin, bounds, least: finite ? lo : null, greatest: finite ? hi : null};
}

// A label for v on a scale whose finest digit is 10^p: fixed decimals for moderate steps and
// values, else the exponent form with the digits down to 10^p.
function scale_text(v, p) {
  if (v === 0)
    return '0';
  if (p >= -6 && p < 6 && Math.abs(v) < 1e7)
    return v.toFixed(Math.max(0, -p));
  const digits = Math.min(100, Math.max(0, Math.floor(Math.log10(Math.abs(v))) - p));
  return v.toExponential(digits).replace('e+', 'e');
}

// The y axis's marks between lo and hi: about count steps of 1, 2 or 5 times a power of ten,
// each an integer times the step. Their labels have the digits down to the step's; where those
// would be more than 6 significant digits (a large mean and a small spread), each label is the
// difference from a round offset, which the plot shows once. Returns the marks, the label of
// a mark and of a bound (one digit finer, unless the marks' digits give it exactly), and the
// offset's text ('' for none).
export function scale(lo, hi, count) {
  const half = hi / 2 - lo / 2;
  const none = {marks: [], label: (v) => scale_text(v, -1), bound_label: (v) => scale_text(v, -2), offset: 0, offset_text: ''};
  if (!(half > 0) || !Number.isFinite(half))
    return none;
  const raw = (half / count) * 2;
  const p = Math.floor(Math.log10(raw));
  const power = 10 ** p;
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
  const first = Math.ceil(lo / step), last = Math.floor(hi / step);
  if (!(step > 0) || !(last - first < 4 * count))
    return none;
  // An integer times the step, so that no error accumulates; near 2^53 steps from 0 two
  // integers may give the same double, which is one mark.
  const marks = [];
  for (let i = 0; i <= last - first; i++)
    if (marks.at(-1) !== (first + i) * step)
      marks.push((first + i) * step);
  const big = Math.max(Math.abs(lo), Math.abs(hi));
  let offset = 0, offset_text = '';
  if (Math.floor(Math.log10(big)) - p + 1 > 6) {
    const unit = 10 ** (p + 1), middle = lo / 2 + hi / 2;
    const digits = Math.min(17, Math.max(1, Math.floor(Math.log10(Math.abs(middle))) - (p + 1) + 1));
    offset = Number((Math.round(middle / unit) * unit).toPrecision(digits));
    offset_text = (offset < 0 ? '\u2212' : '+') + String(Math.abs(offset)).replace('e+', 'e');
  }
  const bound_label = (v) => {
    const text = scale_text(v - offset, p);
    return Number(text) === v - offset ? text : scale_text(v - offset, p - 1);
  };
  return {marks, offset, offset_text, label: (v) => scale_text(v - offset, p), bound_label};
}

// The dashed lines in words, for those who do not see the plot: each value in full (the
// shortest text that reads back as the same double).
export function bounds_text(range, marks, offset_text = '') {
  const said = [...(range.least === null ? [] : [`the least value ${minus(range.least)}`,
    `the greatest ${minus(range.greatest)}`]),
  ...marks.filter((m) => Number.isFinite(m.value)).map((m) => `${m.name} = ${minus(m.value)}`)];
  const lines = said.length > 0 ? `Dashed lines: ${said.join(', ')}.` : '';
  const offset = offset_text === '' ? '' : ` The axis's labels are differences from ${offset_text.replace(/^\+/, '')}.`;
  if (range.least === null)
    return `No sample is a finite number, so none is on the scale.${lines === '' ? '' : ' ' + lines}${offset}`;
  return lines + offset;
}

// What the note says of the samples that are not on the scale.
export function specials_text(values) {
  const found = {'+INF': 0, '-INF': 0, 'NAN': 0};
  for (const v of values) {
    if (Number.isNaN(v))
      found.NAN++;
    else if (v === Infinity)
      found['+INF']++;
    else if (v === -Infinity)
      found['-INF']++;
  }
  const said = [];
  if (found['+INF'] > 0)
    said.push(`${found['+INF']} +INF sample${found['+INF'] === 1 ? '' : 's'}, marked on the top edge`);
  if (found['-INF'] > 0)
    said.push(`${found['-INF']} \u2212INF sample${found['-INF'] === 1 ? '' : 's'}, marked on the bottom edge`);
  if (found.NAN > 0)
    said.push(`${found.NAN} not-a-number${found.NAN === 1 ? '' : 's'}, marked as rings on the middle line`);
  return said.length > 0 ? `Not on the scale: ${said.join('; ')}.` : '';
}

// The sample under x, for n samples that fill the axis from left to right, each held from its
// index to the next.
export function index_at(left, right, n, x) {
  return Math.min(n - 1, Math.max(0, Math.floor(((x - left) / (right - left)) * n)));
}

// The sample a key goes to from sample at (-1 for none): the arrows step a sample, Page Up and
// Page Down a tenth of the table, Home and End go to its ends; undefined for another key.
export function key_index(key, at, n) {
  const step = Math.max(1, Math.round(n / 10));
  const to = {ArrowRight: at + 1, ArrowUp: at + 1, ArrowLeft: at - 1, ArrowDown: at - 1,
    PageUp: at + step, PageDown: at - step, Home: 0, End: n - 1}[key];
  return to === undefined ? undefined : Math.min(n - 1, Math.max(0, to));
}

// --- the WAV file and the sound -------------------------------------------------------------

// A value as a 32-bit float sample, rounded as SoX rounds a text value when it writes a float
// WAV file: to the nearest multiple of 2^-31 (halves away from zero) within [-1, 1 - 2^-31],
// then to a multiple of 2^-24 (halves up), with 1 for the top 64 steps. Infinities clip to the
// ends; a not-a-number is 0.
export function float_sample(v) {
  if (Number.isNaN(v))
    return 0;
  const top = 2 ** 31;
  let s = v * top;
  s = s < 0 ? (s <= -top - 0.5 ? -top : Math.ceil(s - 0.5)) : (s >= top - 0.5 ? top - 1 : Math.floor(s + 0.5));
  if (s > top - 1 - 64)
    return 1;
  return (Math.floor((s + 64) / 128) * 128) / top;
}

export function float_samples(values) {
  return Float32Array.from(values, float_sample);
}

// A mono WAV file of 32-bit float samples: the RIFF header, the format chunk of an IEEE float
// format (tag 3, with its 2-byte extension size), the fact chunk with the number of samples,
// and the data chunk.
export function wav_file(samples, rate) {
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

// The sample rate picked (48000 for anything else), and the frequency typed (440 for anything
// that is not a positive number; at most 20000).
export function wav_rate(text) {
  const rate = Math.round(Number(text));
  return Number.isFinite(rate) && rate >= 1 && rate <= 768000 ? rate : 48000;
}

export function frequency(text) {
  const f = Number(text);
  return Number.isFinite(f) && f > 0 ? Math.min(f, 20000) : 440;
}
