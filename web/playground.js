// SPDX-License-Identifier: MIT
// The page: a program and its arguments as fields, a run of the WebAssembly program, its lines,
// standard error and status, a plot of the values, the file to download, the command line to
// copy, and a link that runs the same again. Text from the link and the fields reaches the
// program as its arguments and is shown only as text (textContent), never as markup.
import {manual} from './manual.js';
import {run_command} from './wasi.js';

const $ = (id) => document.getElementById(id);
const excerpt_lines = 6; // shown at each end of a long table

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

// The fields: one a value, labelled with the argument's name and its meaning from the manual
// page; values beyond the program's count are labelled as extra.
function show_fields(program, values) {
  const known = manual[program].arguments;
  const rows = [];
  values.forEach((value, i) => {
    const label = document.createElement('label');
    const input = document.createElement('input');
    const meaning = document.createElement('span');
    input.id = `argument-${i}`;
    input.name = 'argument';
    input.value = value;
    input.spellcheck = false;
    input.autocomplete = 'off';
    label.htmlFor = input.id;
    meaning.className = 'meaning';
    if (i < known.length) {
      label.textContent = known[i].name;
      meaning.textContent = known[i].meaning;
    } else {
      label.textContent = `extra`;
      meaning.textContent = `Not an argument of ${program}: the count is wrong, and ${program} prints its usage text.`;
    }
    rows.push(label, input, meaning);
  });
  for (let i = values.length; i < known.length; i++) {
    const label = document.createElement('label');
    const missing = document.createElement('span');
    const meaning = document.createElement('span');
    label.textContent = known[i].name;
    missing.textContent = 'left out';
    meaning.className = 'meaning';
    meaning.textContent = `${known[i].meaning} Left out, the count is wrong, and ${program} prints its usage text.`;
    rows.push(label, missing, meaning);
  }
  $('fields').replaceChildren(...rows);
  $('description').textContent = manual[program].description;
}

function field_values() {
  return Array.from(document.querySelectorAll('#fields input'), (input) => input.value);
}

// A word the shell takes as it stands, or the word in single quotes.
function shell_word(text) {
  return /^[A-Za-z0-9_+\-.,:=/@%]+$/.test(text) ? text : `'${text.replaceAll("'", "'\\''")}'`;
}

function file_name(program) {
  return `${program}.dat`;
}

function value_of(line) {
  const special = /^\s?([+-])(INF|NAN)$/.exec(line);
  if (special !== null)
    return special[2] === 'NAN' ? NaN : special[1] === '-' ? -Infinity : Infinity;
  return Number(line);
}

// --- the plot -------------------------------------------------------------------------------

const plot = {values: [], lines: [], base: null, layout: null, pending: null};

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

function draw_plot() {
  const canvas = $('plot');
  const values = plot.values;
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth, height = canvas.clientHeight;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);

  const n = values.length;
  let lo = Infinity, hi = -Infinity;
  for (const v of values) {
    if (v < lo)
      lo = v;
    if (v > hi)
      hi = v;
  }
  if (!Number.isFinite(lo) || !Number.isFinite(hi)) {
    const finite = values.filter(Number.isFinite);
    lo = finite.length > 0 ? Math.min(...finite.slice(0, 100000)) : -1;
    hi = finite.length > 0 ? Math.max(...finite.slice(0, 100000)) : 1;
  }
  if (lo === hi) {
    const d = lo !== 0 ? Math.abs(lo) / 10 : 1;
    lo -= d;
    hi += d;
  }
  const box = {left: 84, right: width - 14, top: 12, bottom: height - 40};
  const last = Math.max(n - 1, 1);
  const x_of = (i) => box.left + (i / last) * (box.right - box.left);
  // Halves, so that a range from -1e308 to 1e308 does not overflow.
  const y_of = (v) => box.bottom - ((v / 2 - lo / 2) / (hi / 2 - lo / 2)) * (box.bottom - box.top);

  g.fillStyle = '#ffffff';
  g.fillRect(0, 0, width, height);
  g.font = '12px ui-monospace, "DejaVu Sans Mono", monospace';
  g.lineWidth = 1;
  g.strokeStyle = '#e3e6eb';
  g.fillStyle = '#4a5366';
  g.textAlign = 'right';
  g.textBaseline = 'middle';
  for (const t of ticks(lo, hi, 6)) {
    const y = Math.round(y_of(t)) + 0.5;
    g.beginPath();
    g.moveTo(box.left, y);
    g.lineTo(box.right, y);
    g.stroke();
    g.fillText(tick_text(t), box.left - 6, y);
  }
  g.textAlign = 'center';
  g.textBaseline = 'top';
  for (const t of ticks(0, last, 8).filter(Number.isInteger)) {
    const x = Math.round(x_of(t)) + 0.5;
    g.beginPath();
    g.moveTo(x, box.top);
    g.lineTo(x, box.bottom);
    g.stroke();
    g.fillText(String(t), x, box.bottom + 5);
  }
  g.fillText('sample index', (box.left + box.right) / 2, box.bottom + 22);
  g.strokeStyle = '#1d2330';
  g.beginPath();
  g.moveTo(box.left + 0.5, box.top);
  g.lineTo(box.left + 0.5, box.bottom + 0.5);
  g.lineTo(box.right, box.bottom + 0.5);
  g.stroke();

  g.strokeStyle = '#1f5fbf';
  g.lineWidth = 1.5;
  g.beginPath();
  const columns = Math.max(1, Math.floor(box.right - box.left));
  if (n <= columns) {
    let pen = false;
    for (let i = 0; i < n; i++) {
      if (!Number.isFinite(values[i])) {
        pen = false;
        continue;
      }
      if (pen)
        g.lineTo(x_of(i), y_of(values[i]));
      else
        g.moveTo(x_of(i), y_of(values[i]));
      pen = true;
    }
    g.stroke();
    if (n <= 128) {
      g.fillStyle = '#1f5fbf';
      for (let i = 0; i < n; i++) {
        if (Number.isFinite(values[i])) {
          g.beginPath();
          g.arc(x_of(i), y_of(values[i]), 2.5, 0, 2 * Math.PI);
          g.fill();
        }
      }
    }
  } else {
    // More samples than pixel columns: each column is a stroke from the least to the greatest
    // of its samples and the one before them, so that no peak is lost and the line is whole.
    for (let c = 0; c < columns; c++) {
      const first = Math.floor((c * n) / columns), end = Math.floor(((c + 1) * n) / columns);
      let a = Infinity, b = -Infinity;
      for (let i = Math.max(first - 1, 0); i < end; i++) {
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
  plot.base = g.getImageData(0, 0, canvas.width, canvas.height);
  plot.layout = {box, x_of, y_of, last, n, ratio};
}

// The sample under the pointer: a guide, a mark, and its exact line.
function show_pointer(x) {
  const {box, x_of, y_of, last, n, ratio} = plot.layout;
  const i = Math.min(n - 1, Math.max(0, Math.round(((x - box.left) / (box.right - box.left)) * last)));
  const g = $('plot').getContext('2d');
  g.putImageData(plot.base, 0, 0);
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.strokeStyle = '#b0471c';
  g.lineWidth = 1;
  g.beginPath();
  g.moveTo(Math.round(x_of(i)) + 0.5, box.top);
  g.lineTo(Math.round(x_of(i)) + 0.5, box.bottom);
  g.stroke();
  const v = plot.values[i];
  if (Number.isFinite(v)) {
    g.fillStyle = '#b0471c';
    g.beginPath();
    g.arc(x_of(i), y_of(v), 4, 0, 2 * Math.PI);
    g.fill();
  }
  $('pointer').textContent = `index ${i}: ${plot.lines[i]}`;
}

$('plot').addEventListener('pointermove', (event) => {
  if (plot.layout === null)
    return;
  const x = event.offsetX;
  if (plot.pending === null)
    plot.pending = requestAnimationFrame(() => {
      plot.pending = null;
      show_pointer(plot.x);
    });
  plot.x = x;
});

window.addEventListener('resize', () => {
  if (!$('figure').hidden && plot.values.length > 0)
    draw_plot();
});

// --- a run ----------------------------------------------------------------------------------

let download_url = null;

function show_result(program, args, result) {
  const decoder = new TextDecoder();
  const text = decoder.decode(result.stdout);
  const lines = text.endsWith('\n') ? text.slice(0, -1).split('\n') : text === '' ? [] : text.split('\n');
  const count = lines.length;

  $('status').value = String(result.status);
  $('count').textContent = `${count} line${count === 1 ? '' : 's'} on standard output`;
  $('stdout').textContent = text;
  $('stderr').textContent = decoder.decode(result.stderr);

  const shown = [];
  if (count <= 2 * excerpt_lines + 1) {
    shown.push(document.createTextNode(lines.map((l) => l + '\n').join('')));
  } else {
    shown.push(document.createTextNode(lines.slice(0, excerpt_lines).map((l) => l + '\n').join('')));
    const gap = document.createElement('span');
    gap.className = 'gap';
    gap.textContent = `… ${count - 2 * excerpt_lines} lines more …\n`;
    shown.push(gap);
    shown.push(document.createTextNode(lines.slice(-excerpt_lines).map((l) => l + '\n').join('')));
  }
  $('excerpt').replaceChildren(...shown);

  if (download_url !== null)
    URL.revokeObjectURL(download_url);
  download_url = URL.createObjectURL(new Blob([result.stdout], {type: 'application/octet-stream'}));
  const download = $('download');
  download.href = download_url;
  download.download = file_name(program);
  download.textContent = `Download ${file_name(program)}`;

  $('command').textContent = [program, ...args].map(shell_word).join(' ') + ` > ${file_name(program)}`;
  const query = '?' + new URLSearchParams({run: [program, ...args].join(' ')}).toString();
  $('link').href = query;
  history.replaceState(null, '', query);

  const expected = manual[program].arguments.length;
  if (args.some((a) => a.includes(' ')))
    $('message').textContent = 'An argument holds a space: the link splits at spaces, so it gives other arguments.';
  else if (args.length !== expected)
    $('message').textContent = `${program} takes ${expected} arguments and was given ${args.length}: it printed its usage text.`;
  else if (result.status === 3)
    $('message').textContent = `${program} stopped at a floating-point fault; the file holds the 512-byte blocks written before it.`;
  else
    $('message').textContent = '';

  $('result').hidden = false;
  const plotted = args.length === expected && count > 0;
  $('figure').hidden = !plotted;
  plot.layout = null;
  if (plotted) {
    plot.lines = lines;
    plot.values = lines.map(value_of);
    $('pointer').textContent = 'Point at the plot to read a sample.';
    draw_plot();
  }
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

// A link ?run=PROGRAM+ARG+... runs on load: the program and its arguments, split at spaces.
const link = new URLSearchParams(location.search).get('run');
if (link !== null) {
  const [program, ...args] = link.split(' ');
  if (Object.hasOwn(manual, program)) {
    $('program').value = program;
    show_fields(program, args);
    run(program, args);
  } else {
    $('message').textContent = `The link names no program of the toolkit: ${program}`;
    show_fields('cyclix', manual.cyclix.example);
    document.body.dataset.state = 'done';
  }
} else {
  show_fields('cyclix', manual.cyclix.example);
  document.body.dataset.state = 'ready';
}
