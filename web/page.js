// The page's script: it places what the module (erb-module.js) reads and writes, and draws.
// Numbers are read from the fields and written as text by the module alone; the script only
// turns the values the module gives into positions in the drawings.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const svgNs = 'http://www.w3.org/2000/svg';
  const programs = ['bandcalc', 'bandcalc -n', 'bandcalc -e'];
  const fields = [$('frequency'), $('number'), $('width')];
  // The place in erbtable's row (frequency, p, width, number) of each field's value.
  const rowPlace = [0, 3, 2];

  // The frequency axis of both drawings, and its ticks: values and their labels.
  const lowHz = 20;
  const highHz = 20000;
  const hzTicks = [[20, '20'], [50, '50'], [100, '100'], [200, '200'], [500, '500'],
    [1000, '1k'], [2000, '2k'], [5000, '5k'], [10000, '10k'], [20000, '20k']];
  const widthTicks = [[0, '0'], [500, '500'], [1000, '1000'], [1500, '1500'], [2000, '2000'],
    [2500, '2500']];
  const numberTicks = [[0, '0'], [10, '10'], [20, '20'], [30, '30'], [40, '40']];

  let module = null;
  let csv = '';
  let profiles = [];  // [name, formulas, source] of each, numbered as the library numbers them
  let profile = 0;    // the one chosen; 0 is the library's own
  let lastTyped = -1; // the field typed in last

  function call(name, types, args) {
    const answer = module.ccall(name, 'string', types, args);
    const newline = answer.indexOf('\n');
    return { ok: answer.slice(0, newline) === 'ok', text: answer.slice(newline + 1) };
  }

  // Calls name with the numbers in args and then a field's text: its UTF-8 bytes, at most
  // maxFieldBytes of them, on the module's heap (never its stack, which a long text would
  // overrun), and the field's whole length, by which the module refuses a longer one.
  const maxFieldBytes = 4096;
  const encoder = new TextEncoder();
  function callWithText(name, args, text) {
    const bytes = encoder.encode(text);
    const n = Math.min(bytes.length, maxFieldBytes);
    const at = module._malloc(n + 1);
    if (at === 0) {
      return { ok: false, text: 'the page has no memory left for the text' };
    }
    try {
      module.HEAPU8.set(bytes.subarray(0, n), at);
      const types = args.map(() => 'number').concat(['number', 'number']);
      return call(name, types, args.concat([at, bytes.length]));
    } finally {
      module._free(at);
    }
  }

  function element(parent, name, attributes, text) {
    const e = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) {
      e.setAttribute(key, value);
    }
    if (text !== undefined) {
      e.textContent = text;
    }
    parent.appendChild(e);
    return e;
  }

  function clear(svg) {
    for (const child of Array.from(svg.children)) {
      if (child.tagName !== 'title') {
        svg.removeChild(child);
      }
    }
  }

  // A panel of a drawing: its box and the scales of its axes.
  function panel(left, top, width, height, yMax) {
    const span = Math.log10(highHz / lowHz);
    return {
      left, top, width, height,
      x: (hz) => left + width * Math.log10(hz / lowHz) / span,
      y: (v) => top + height - height * v / yMax,
    };
  }

  function frequencyAxis(svg, p, label) {
    const bottom = p.top + p.height;
    element(svg, 'line', { class: 'axis', x1: p.left, y1: bottom, x2: p.left + p.width, y2: bottom });
    for (const [hz, text] of hzTicks) {
      const x = p.x(hz);
      element(svg, 'line', { class: 'tick', x1: x, y1: bottom, x2: x, y2: bottom + 5 });
      element(svg, 'text', { x, y: bottom + 18, 'text-anchor': 'middle' }, text);
    }
    element(svg, 'text', { x: p.left + p.width / 2, y: bottom + 34, 'text-anchor': 'middle' }, label);
  }

  function valueAxis(svg, p, ticks, label) {
    element(svg, 'line', { class: 'axis', x1: p.left, y1: p.top, x2: p.left, y2: p.top + p.height });
    for (const [v, text] of ticks) {
      const y = p.y(v);
      element(svg, 'line', { class: 'tick', x1: p.left - 5, y1: y, x2: p.left, y2: y });
      element(svg, 'text', { x: p.left - 8, y: y + 4, 'text-anchor': 'end' }, text);
    }
    element(svg, 'text', {
      x: 14, y: p.top + p.height / 2, 'text-anchor': 'middle',
      transform: `rotate(-90 14 ${p.top + p.height / 2})`,
    }, label);
  }

  // The ERB width and the ERB number against frequency, the frequency typed marked.
  function drawScale(markHz) {
    const svg = $('scale');
    clear(svg);
    const widthPanel = panel(70, 15, 550, 170, 2500);
    const numberPanel = panel(70, 280, 550, 170, 45);
    valueAxis(svg, widthPanel, widthTicks, 'ERB width (Hz)');
    frequencyAxis(svg, widthPanel, 'frequency (Hz)');
    valueAxis(svg, numberPanel, numberTicks, 'ERB number');
    frequencyAxis(svg, numberPanel, 'frequency (Hz)');
    const n = module.ccall('web_curve', 'number', ['number'], [200]);
    const widthPoints = [];
    const numberPoints = [];
    for (let i = 0; i < n; ++i) {
      const hz = module.ccall('web_row_value', 'number', ['number', 'number'], [i, 0]);
      const number = module.ccall('web_row_value', 'number', ['number', 'number'], [i, 2]);
      const width = module.ccall('web_row_value', 'number', ['number', 'number'], [i, 3]);
      widthPoints.push(`${widthPanel.x(hz)},${widthPanel.y(width)}`);
      numberPoints.push(`${numberPanel.x(hz)},${numberPanel.y(number)}`);
    }
    element(svg, 'polyline', { class: 'curve width', points: widthPoints.join(' ') });
    element(svg, 'polyline', { class: 'curve number', points: numberPoints.join(' ') });
    if (markHz === null || !(markHz >= lowHz && markHz <= highHz)) {
      return;
    }
    const width = module.ccall('web_value', 'number', ['number'], [3]);
    const number = module.ccall('web_value', 'number', ['number'], [2]);
    for (const [p, v] of [[widthPanel, width], [numberPanel, number]]) {
      const x = p.x(markHz);
      element(svg, 'line', { class: 'mark', x1: x, y1: p.top, x2: x, y2: p.top + p.height });
      element(svg, 'circle', { class: 'dot', cx: x, cy: p.y(v), r: 4 });
    }
  }

  // The field typed in converts; the others show its values, as erbtable writes them, or nothing
  // while it holds none: no value of an earlier input stays beside it.
  function typed(from) {
    lastTyped = from;
    const word = fields[from].value;
    $('program').textContent = programs[from];
    for (const f of fields) {
      f.removeAttribute('aria-invalid');
      if (f !== fields[from]) {
        f.value = '';
      }
    }
    if (word === '') {
      $('message').textContent = '';
      $('line').textContent = '';
      $('p').textContent = '';
      drawScale(null);
      return;
    }
    const result = callWithText('web_convert', [from], word);
    if (!result.ok) {
      fields[from].setAttribute('aria-invalid', 'true');
      $('message').textContent = result.text;
      $('line').textContent = '';
      $('p').textContent = '';
      drawScale(null);
      return;
    }
    const [line, row] = result.text.split('\n');
    const ownProfile = profile === 0;
    const values = row.split('\t');
    for (let i = 0; i < fields.length; ++i) {
      if (i !== from) {
        fields[i].value = values[rowPlace[i]];
      }
    }
    $('p').textContent = values[1];
    $('message').textContent = '';
    if (!ownProfile) {
      $('line').textContent = `(bandcalc has no profiles: erbtable -P ${profiles[profile][0]})`;
    } else {
      $('line').textContent = line === '' ? `(${programs[from]} ends at a value not above 0)` : line;
    }
    drawScale(module.ccall('web_value', 'number', ['number'], [0]));
  }

  // The channels: the table, the bands and the CSV to save.
  function makeBank() {
    const kind = Number($('bank-kind').value);
    const byCount = Number($('bank-by').value);
    const text = `${$('bank-low').value},${$('bank-high').value},${$('bank-third').value}`;
    const switches = ['', ' -n', ' -e'][kind] + (profile === 0 ? '' : ` -P ${profiles[profile][0]}`);
    $('bank-command').textContent = `erbtable${switches} ${byCount ? '-s' : '-d'} ${text} -c`;
    const result = callWithText('web_spacing', [kind, byCount], text);
    const head = $('channels').tHead;
    const body = $('channels').tBodies[0];
    head.replaceChildren();
    body.replaceChildren();
    const svg = $('bank');
    clear(svg);
    const p = panel(20, 20, 600, 90, 1);
    frequencyAxis(svg, p, 'frequency (Hz)');
    if (!result.ok) {
      csv = '';
      $('bank-save').disabled = true;
      $('bank-message').textContent = result.text;
      return;
    }
    csv = result.text;
    $('bank-save').disabled = false;
    $('bank-message').textContent = '';
    const lines = csv.split('\n').filter((l) => l !== '');
    const headRow = head.insertRow();
    for (const name of lines[0].split(',')) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      headRow.appendChild(th);
    }
    for (const line of lines.slice(1)) {
      const tr = body.insertRow();
      for (const cell of line.split(',')) {
        tr.insertCell().textContent = cell;
      }
    }
    const rows = module.ccall('web_rows', 'number', [], []);
    for (let i = 0; i < rows; ++i) {
      const hz = module.ccall('web_row_value', 'number', ['number', 'number'], [i, 0]);
      const width = module.ccall('web_row_value', 'number', ['number', 'number'], [i, 3]);
      const from = Math.max(lowHz, hz - width / 2);
      const to = Math.min(highHz, hz + width / 2);
      if (to > from) {
        element(svg, 'rect', {
          class: 'band', x: p.x(from), y: p.top + (i % 2) * 10,
          width: Math.max(0.5, p.x(to) - p.x(from)), height: p.height - 10,
        });
      }
    }
  }

  function save() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([csv], { type: 'text/csv' }));
    link.download = 'channels.csv';
    document.body.appendChild(link);
    link.click();
    link.remove();
  }

  // The profile chosen: the module converts in it from now on, and the page says where its
  // formulas come from; what is on the page is worked out again.
  function useProfile(number) {
    profile = number;
    call('web_use_profile', ['number'], [number]);
    const [name, formulas, source] = profiles[number];
    $('profile-source').textContent = `${name}: ${source}`;
    $('own-formulas').hidden = number !== 0;
    $('profile-formulas').hidden = number === 0;
    $('formulas').textContent = formulas;
    if (lastTyped >= 0) {
      typed(lastTyped);
    } else {
      drawScale(null);
    }
    makeBank();
  }

  function start(loaded) {
    module = loaded;
    profiles = call('web_profiles', [], []).text.split('\n').filter((l) => l !== '')
      .map((l) => l.split('\t'));
    const chooser = $('profile');
    profiles.forEach(([name], i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = i === 0 ? `${name} (this program's own)` : name;
      chooser.appendChild(option);
    });
    chooser.addEventListener('change', () => useProfile(Number(chooser.value)));
    $('profile-source').textContent = `${profiles[0][0]}: ${profiles[0][2]}`;
    const constants = call('web_constants', [], []).text.split('\t');
    $('c1').textContent = constants[0];
    $('c2').textContent = constants[1];
    $('c3').textContent = constants[2];
    fields.forEach((f, i) => f.addEventListener('input', () => typed(i)));
    $('bank-by').addEventListener('change', () => {
      $('bank-third-label').textContent = $('bank-by').value === '1' ? 'Count' : 'Step';
    });
    $('bank-form').addEventListener('submit', (event) => {
      event.preventDefault();
      makeBank();
    });
    $('bank-save').addEventListener('click', save);
    drawScale(null);
    makeBank();
    document.body.dataset.ready = 'true';
  }

  createErbModule().then(start, (error) => {
    $('message').textContent = `The page's module did not load: ${error}`;
  });
}());
