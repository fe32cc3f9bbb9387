// SPDX-License-Identifier: MIT
// The page: a program and its arguments as fields, a run of the WebAssembly program, its lines,
// standard error and status, a plot of the values, the file to download, the table as a WAV
// file and as a looped sound, the command lines to copy, and a link that runs the same again.
// The rules (what a run gives, the labels, the WAV file, the command lines) are rules.js's;
// this file is the view. Everything the page offers after a run belongs to that run: a run
// without a table withdraws the plot, the sound and the WAV file. Text from the link and the
// fields reaches the program as its arguments and is shown only as text (textContent), never
// as markup.
import {manual} from './manual.js';
import {run_command} from './wasi.js';
import * as rules from './rules.js';

const $ = (id) => document.getElementById(id);
const excerpt_lines = 6; // shown at each end of a long table

// The page's one state: the programs compiled so far, the run on show (null before the first),
// the plot as drawn, the sound, and the addresses of the files offered.
const state = {
  modules: new Map(),
  run: null, // {program, args, status, lines, values, marks, table}
  plot: {layout: null, base: null, index: null, pending: null, x: 0},
  sound: {context: null, source: null, gain: null, buffer: null},
  urls: {dat: null, wav: null},
};
window.veltrand = {sound: state.sound}; // what plays, for the console and the tests

function load(program) {
  if (!state.modules.has(program)) {
    state.modules.set(program, fetch(`${program}.wasm`).then((response) => {
      if (!response.ok)
        throw new Error(`${program}.wasm: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  }
  return state.modules.get(program);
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

// --- the lines ------------------------------------------------------------------------------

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

function colours() {
  const style = getComputedStyle($('plot'));
  const get = (name) => style.getPropertyValue(name).trim();
  return {back: get('--plot-back'), grid: get('--plot-grid'), text: get('--plot-text'),
    axis: get('--plot-axis'), line: get('--plot-line'), bound: get('--plot-bound'),
    pointer: get('--plot-pointer'), special: get('--plot-special')};
}

// Where things go: the frame's box in CSS pixels (lower where the offset is written above the
// labels), and sample i held from x_of(i) to x_of(i+1), so that the n samples fill the axis
// from end to end.
function plot_layout(width, height, n, range, scale, ratio) {
  const box = {left: 84, right: width - 14, top: scale.offset_text === '' ? 12 : 26, bottom: height - 40};
  const x_of = (i) => box.left + (i / n) * (box.right - box.left);
  const y_of = (v) => box.bottom - ((v / 2 - range.lo / 2) / (range.hi / 2 - range.lo / 2)) * (box.bottom - box.top);
  return {box, x_of, y_of, n, ratio, range, scale, width, height};
}

function draw_frame(g, layout, c) {
  const {box, x_of, y_of, n, range, scale} = layout;
  g.fillStyle = c.back;
  g.fillRect(0, 0, layout.width, layout.height);
  g.font = '12px ui-monospace, "DejaVu Sans Mono", monospace';
  g.lineWidth = 1;
  g.textAlign = 'right';
  g.textBaseline = 'middle';
  // The grid under the bounds (dashed); the bounds' labels first, then the marks' labels
  // where no label is near and none reads the same.
  const across = (v, colour) => {
    const y = Math.round(y_of(v)) + 0.5;
    g.strokeStyle = colour;
    g.beginPath();
    g.moveTo(box.left, y);
    g.lineTo(box.right, y);
    g.stroke();
  };
  const labelled = [];
  const label = (text, v, colour, space) => {
    const y = Math.round(y_of(v)) + 0.5;
    if (labelled.every((l) => Math.abs(l.y - y) > space && l.text !== text)) {
      g.fillStyle = colour;
      g.fillText(text, box.left - 6, y);
      labelled.push({y, text});
    }
  };
  const marks = range.bounds.length > 0 ? scale.marks : [];
  marks.forEach((t) => across(t, c.grid));
  g.setLineDash([4, 3]);
  range.bounds.forEach((b) => across(b, c.bound));
  range.bounds.forEach((b) => label(scale.bound_label(b), b, c.bound, 12));
  marks.forEach((t) => label(scale.label(t), t, c.text, 14));
  g.setLineDash([]);
  // The offset, once, above the axis, where its length crowds no label.
  if (scale.offset_text !== '') {
    g.fillStyle = c.text;
    g.textAlign = 'left';
    g.fillText(scale.offset_text, box.left - 6, box.top - 14);
  }
  g.fillStyle = c.text;
  g.textAlign = 'center';
  g.textBaseline = 'top';
  for (const t of rules.scale(0, n, 8).marks.filter(Number.isInteger)) {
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
// as rings on the middle line.
function draw_specials(g, layout, values, c) {
  const {box, x_of} = layout;
  g.fillStyle = c.special;
  g.strokeStyle = c.special;
  values.forEach((v, i) => {
    if (Number.isFinite(v))
      return;
    const x = (x_of(i) + x_of(i + 1)) / 2;
    g.beginPath();
    if (Number.isNaN(v)) {
      g.arc(x, (box.top + box.bottom) / 2, 3, 0, 2 * Math.PI);
      g.stroke();
      return;
    }
    const up = v > 0;
    const y = up ? box.top : box.bottom;
    g.moveTo(x - 4, up ? y + 7 : y - 7);
    g.lineTo(x + 4, up ? y + 7 : y - 7);
    g.lineTo(x, y);
    g.closePath();
    g.fill();
  });
}

// Draws the run's table, and says in words what is dashed and what is off the scale. The time
// it takes is left in the body's data-draw-ms.
function draw_plot() {
  const start = performance.now();
  const {values, marks} = state.run;
  const canvas = $('plot');
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth, height = canvas.clientHeight;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  const c = colours();
  const range = rules.value_range(values, marks);
  const scale = rules.scale(range.lo, range.hi, 6);
  const layout = plot_layout(width, height, values.length, range, scale, ratio);
  draw_frame(g, layout, c);
  g.strokeStyle = c.line;
  g.lineWidth = 1.5;
  if (values.length <= layout.box.right - layout.box.left)
    draw_steps(g, layout, values);
  else
    draw_columns(g, layout, values);
  draw_specials(g, layout, values, c);
  $('plot-note').textContent = rules.specials_text(values);
  $('bounds').textContent = rules.bounds_text(range, marks, scale.offset_text);
  state.plot.base = g.getImageData(0, 0, canvas.width, canvas.height);
  state.plot.layout = layout;
  // The frame, for a reader of the pixels (the tests).
  Object.assign(canvas.dataset, {left: layout.box.left, right: layout.box.right, top: layout.box.top,
    bottom: layout.box.bottom});
  if (state.plot.index !== null)
    show_sample(state.plot.index);
  document.body.dataset.drawMs = (performance.now() - start).toFixed(1);
}

// The sample at index i: a guide through its span, a mark, and its exact line.
function show_sample(i) {
  const {box, x_of, y_of, ratio} = state.plot.layout;
  state.plot.index = i;
  const g = $('plot').getContext('2d');
  g.putImageData(state.plot.base, 0, 0);
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  const c = colours();
  const x = Math.round((x_of(i) + x_of(i + 1)) / 2) + 0.5;
  g.strokeStyle = c.pointer;
  g.lineWidth = 1;
  g.beginPath();
  g.moveTo(x, box.top);
  g.lineTo(x, box.bottom);
  g.stroke();
  const v = state.run.values[i];
  if (Number.isFinite(v)) {
    g.fillStyle = c.pointer;
    g.beginPath();
    g.arc(x, y_of(v), 4, 0, 2 * Math.PI);
    g.fill();
  }
  $('pointer').textContent = `index ${i}: ${state.run.lines[i]}`;
}

function sample_at(x) {
  const {box, n} = state.plot.layout;
  return rules.index_at(box.left, box.right, n, x);
}

// --- the files and the sound ----------------------------------------------------------------

// A file offered by the link `id`, or withdrawn (bytes null): no link keeps an older run's file.
function offer(id, kind, bytes, name) {
  if (state.urls[kind] !== null)
    URL.revokeObjectURL(state.urls[kind]);
  state.urls[kind] = null;
  const a = $(id);
  if (bytes === null) {
    a.removeAttribute('href');
    return;
  }
  state.urls[kind] = URL.createObjectURL(new Blob([bytes], {type: kind === 'wav' ? 'audio/wav' : 'application/octet-stream'}));
  a.href = state.urls[kind];
  a.download = name;
}

function offer_wav() {
  const {program, values} = state.run;
  const name = rules.file_name(program, 'wav');
  offer('wav', 'wav', rules.wav_file(rules.float_samples(values), rules.wav_rate($('rate').value)), name);
  $('wav').textContent = `Save ${name}`;
}

// The table as a wavetable: an AudioBuffer of its samples at the context's sample rate, looped
// and played faster or slower, so that the whole table repeats at the frequency asked for.
function listen() {
  stop();
  if (state.run === null || !state.run.table)
    return;
  const sound = state.sound;
  sound.context ??= new AudioContext();
  const context = sound.context;
  const samples = rules.float_samples(state.run.values);
  sound.buffer = context.createBuffer(1, samples.length, context.sampleRate);
  sound.buffer.copyToChannel(samples, 0);
  sound.gain = context.createGain();
  sound.gain.gain.value = Number($('volume').value);
  sound.source = context.createBufferSource();
  sound.source.buffer = sound.buffer;
  sound.source.loop = true;
  tune();
  sound.source.connect(sound.gain).connect(context.destination);
  sound.source.start();
  context.resume();
  $('stop').disabled = false;
  document.body.dataset.sound = 'playing';
}

function tune() {
  const {source, buffer, context} = state.sound;
  if (source !== null)
    source.playbackRate.value = (rules.frequency($('frequency').value) * buffer.length) / context.sampleRate;
}

function stop() {
  const sound = state.sound;
  if (sound.source !== null) {
    sound.source.stop();
    sound.source.disconnect();
    sound.source = null;
    sound.buffer = null;
  }
  $('stop').disabled = true;
  document.body.dataset.sound = 'stopped';
}

// --- a run ----------------------------------------------------------------------------------

// The program's bytes: status, count, standard output and error, the file to download (the
// run's own bytes, whatever they are: a table, the usage text, nothing).
function show_output(program, result, text, lines, rest, table) {
  $('status').value = String(result.status);
  $('count').textContent = rules.count_text(lines, rest);
  $('stdout').textContent = text;
  $('stderr').textContent = new TextDecoder().decode(result.stderr);
  show_excerpt(lines, rest);
  offer('download', 'dat', result.stdout, rules.file_name(program));
  const what = result.stdout.length === 0 ? ' (empty)' : table ? '' : ' (the usage text)';
  $('download').textContent = `Download ${rules.file_name(program)}${what}`;
}

// The same run elsewhere: the command lines to copy, and the link (also in the address bar).
function show_command(program, args) {
  const lines = rules.command_lines(program, args);
  $('command').textContent = lines.sh;
  $('command-cmd').textContent = lines.cmd ?? 'cmd.exe cannot pass an argument that holds a line end.';
  $('copy-cmd').disabled = lines.cmd === null;
  const query = rules.link_query(program, args);
  $('link').href = query;
  history.replaceState(null, '', query);
}

// The plot and the sound of the run's table, or neither where it wrote none.
function show_table() {
  const {table} = state.run;
  $('figure').hidden = !table;
  $('sound').hidden = !table;
  state.plot.layout = null;
  state.plot.index = null;
  if (!table) {
    offer('wav', 'wav', null, '');
    $('pointer').textContent = '';
    return;
  }
  $('pointer').textContent = 'Point at the plot or tap it, or focus it and press the arrow keys, to read a sample.';
  draw_plot();
  offer_wav();
}

// After a run, its status line and plot in view (on a phone the fields fill the first screen).
function bring_into_view() {
  const from = $('message').textContent !== '' ? $('message') : $('result');
  const to = $('figure').hidden ? $('summary') : $('figure');
  const top = from.getBoundingClientRect().top;
  if (top < 0 || to.getBoundingClientRect().bottom > window.innerHeight)
    window.scrollBy(0, top - 8);
}

function show_result(program, args, result) {
  const text = new TextDecoder().decode(result.stdout);
  const {lines, rest} = rules.split_lines(text);
  const entry = manual[program];
  const outcome = rules.run_outcome(entry, program, args, result.status, lines.length);
  stop();
  state.run = {program, args, status: result.status, lines, values: lines.map(rules.value_of),
    marks: rules.run_marks(entry, args), table: outcome.table};
  show_output(program, result, text, lines, rest, outcome.table);
  show_command(program, args);
  $('message').textContent = outcome.message;
  $('notes').replaceChildren(...rules.run_notes(entry, program, args, lines.length).map((note) => {
    const p = document.createElement('p');
    p.textContent = note;
    return p;
  }));
  $('result').hidden = false;
  show_table();
  $('announce').textContent = `${program} ran: exit status ${result.status}, ${$('count').textContent}.`;
  bring_into_view();
}

// A run that could not happen (its program did not load): nothing of an older run stays.
function show_failure(error) {
  stop();
  state.run = null;
  offer('download', 'dat', null, '');
  offer('wav', 'wav', null, '');
  $('result').hidden = true;
  $('message').textContent = `The run failed: ${error.message}`;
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
    show_failure(error);
    document.body.dataset.state = 'error';
  } finally {
    $('run').disabled = false;
  }
}

async function copy(button, code, label) {
  try {
    await navigator.clipboard.writeText($(code).textContent);
    $(button).textContent = 'Copied';
  } catch {
    getSelection().selectAllChildren($(code)); // copy by hand where the clipboard is closed
  }
  setTimeout(() => ($(button).textContent = label), 1500);
}

// --- the controls ---------------------------------------------------------------------------

// Every listener of the page, attached once.
function attach_listeners() {
  const plot = $('plot');
  // A pointer moving over the plot reads the sample under it (once a frame); a tap or a click
  // reads it at once.
  plot.addEventListener('pointermove', (event) => {
    if (state.plot.layout === null)
      return;
    state.plot.x = event.offsetX;
    state.plot.pending ??= requestAnimationFrame(() => {
      state.plot.pending = null;
      if (state.plot.layout !== null)
        show_sample(sample_at(state.plot.x));
    });
  });
  plot.addEventListener('pointerdown', (event) => {
    if (state.plot.layout !== null)
      show_sample(sample_at(event.offsetX));
  });
  plot.addEventListener('keydown', (event) => {
    if (state.plot.layout === null)
      return;
    const to = rules.key_index(event.key, state.plot.index ?? -1, state.plot.layout.n);
    if (to === undefined)
      return;
    event.preventDefault();
    show_sample(to);
  });
  const redraw = () => {
    if (state.run?.table)
      draw_plot();
  };
  window.addEventListener('resize', redraw);
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', redraw);

  $('listen').addEventListener('click', listen);
  $('stop').addEventListener('click', stop);
  $('volume').addEventListener('input', () => {
    if (state.sound.gain !== null)
      state.sound.gain.gain.value = Number($('volume').value);
  });
  $('frequency').addEventListener('input', tune);
  $('rate').addEventListener('change', () => {
    if (state.run?.table)
      offer_wav();
  });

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
    show_fields($('program').value, field_values().slice(0, -1));
  });
  $('form').addEventListener('submit', (event) => {
    event.preventDefault();
    run($('program').value, field_values());
  });
  $('copy').addEventListener('click', () => copy('copy', 'command', 'Copy'));
  $('copy-cmd').addEventListener('click', () => copy('copy-cmd', 'command-cmd', 'Copy'));
}

// The script runs, so the page is served: the form replaces the note that says it must be.
// A link runs on load.
function start() {
  $('served').remove();
  $('form').hidden = false;
  $('program').replaceChildren(...Object.keys(manual).map((name) => new Option(name)));
  attach_listeners();
  const link = rules.read_link(location.search);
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
}

start();
