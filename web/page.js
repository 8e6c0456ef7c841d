// The page's script: it places what the module (the npm package bandcalc-erb's, loaded as
// classic scripts: bandcalc-erb-module.js and bandcalc-erb.js) reads and writes, and draws.
// Numbers are read from the fields and written as text by the module alone; the script only
// turns the values the module gives into positions in the drawings. What is typed and chosen
// lives in the page's address too (?f=1000&profile=ltfat&low=50&high=8000&count=32), so that a
// link shows the same, and Back and Forward go through what was shown.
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

  // The address's names: of the calculator's fields (as bandcalc's switches: -n, -e) and of the
  // kinds of the filterbank's ends.
  const addressFields = ['f', 'n', 'e'];
  const addressEnds = ['hz', 'erb-number', 'erb-width'];
  // The filterbank as the page starts: at the bands' sample rate, 16 kHz, its top channel the
  // cochleagram's (0.45 fs).
  const bankDefaults = { kind: 0, byCount: 1, low: '50', high: '7200', third: '32', fs: '16000' };
  // An address without fs was written when the filters' rate was 44.1 kHz by default.
  const addressFsBefore = '44100';

  // The bands' fields, in the address as bands-fs, bands-nfft, ... where they differ from the
  // page's first values.
  const bandsKeys = ['fs', 'nfft', 'low', 'high', 'count'];

  let module = null;
  let csv = '';
  let tsv = '';
  let made = { ...bankDefaults }; // the filterbank's inputs as last made
  let bands = [];                 // its channels' frequencies and widths, for the drawing
  let editing = false;            // typing goes on in the history's entry made at its start
  let lastRow = [];               // erbtable's row of the last conversion: its four texts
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
      if (child.tagName !== 'title' && child.tagName !== 'desc') {
        svg.removeChild(child);
      }
    }
  }

  // Makes the drawing as wide as the space it has, in the page's pixels (so that its text is as
  // large as the page's), height high; its width.
  function sized(svg, height) {
    const width = Math.max(240, Math.round(svg.parentNode.clientWidth || 640));
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    return width;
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

  // The ticks whose labels do not run into the one before, at about 7.5 px a character.
  function spaced(ticks, place) {
    let end = -Infinity;
    return ticks.filter(([v, text]) => {
      const half = text.length * 3.75;
      if (place(v) - half < end + 6) {
        return false;
      }
      end = place(v) + half;
      return true;
    });
  }

  function frequencyAxis(svg, p, label) {
    const bottom = p.top + p.height;
    element(svg, 'line', { class: 'axis', x1: p.left, y1: bottom, x2: p.left + p.width, y2: bottom });
    for (const [hz] of hzTicks) {
      const x = p.x(hz);
      element(svg, 'line', { class: 'tick', x1: x, y1: bottom, x2: x, y2: bottom + 5 });
    }
    for (const [hz, text] of spaced(hzTicks, p.x)) {
      element(svg, 'text', { class: 'tick-label', x: p.x(hz), y: bottom + 18, 'text-anchor': 'middle' }, text);
    }
    element(svg, 'text', { x: p.left + p.width / 2, y: bottom + 34, 'text-anchor': 'middle' }, label);
  }

  function valueAxis(svg, p, ticks, label) {
    element(svg, 'line', { class: 'axis', x1: p.left, y1: p.top, x2: p.left, y2: p.top + p.height });
    for (const [v, text] of ticks) {
      const y = p.y(v);
      element(svg, 'line', { class: 'tick', x1: p.left - 5, y1: y, x2: p.left, y2: y });
      element(svg, 'text', { class: 'tick-label', x: p.left - 8, y: y + 4, 'text-anchor': 'end' }, text);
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
    const drawingWidth = sized(svg, 520);
    const left = drawingWidth < 480 ? 58 : 70;
    const widthPanel = panel(left, 15, drawingWidth - left - 20, 170, 2500);
    const numberPanel = panel(left, 280, drawingWidth - left - 20, 170, 45);
    const inProfile = profile === 0 ? '' : `, in the profile ${profiles[profile][0]}`;
    $('scale-desc').textContent = 'Two curves against frequency from 20 Hz to 20 kHz on a logarithmic '
      + `axis${inProfile}: above, the ERB width (Hz) rising from about 25 Hz to over 2000 Hz; `
      + 'below, the ERB number rising from 0 to about 40.';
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
    $('scale-desc').textContent += ` Marked: ${lastRow[0]} Hz, its ERB width ${lastRow[2]} Hz and`
      + ` ERB number ${lastRow[3]}.`;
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
    const word = fields[from].value.trim(); // " 1000 " as typed, or pasted, is 1000
    $('program').textContent = programs[from];
    for (const f of fields) {
      f.removeAttribute('aria-invalid');
      if (f !== fields[from]) {
        f.value = '';
      }
    }
    const nothing = (message) => {
      $('message').textContent = message;
      $('line').textContent = '';
      $('double').textContent = '';
      $('p').textContent = '';
      $('announce').textContent = '';
      drawScale(null);
    };
    if (word === '') {
      nothing('');
      return;
    }
    const result = callWithText('web_convert', [from], word);
    if (!result.ok) {
      fields[from].setAttribute('aria-invalid', 'true');
      nothing(result.text);
      return;
    }
    const [line, row, wide] = result.text.split('\n');
    lastRow = row.split('\t');
    const w = wide === '' ? null : wide.split('\t');
    $('double').textContent = w === null ? '' : `frequency ${w[0]} Hz, p ${w[1]}, ERB width ${w[2]} Hz, `
      + `ERB number ${w[3]}`;
    for (let i = 0; i < fields.length; ++i) {
      if (i !== from) {
        fields[i].value = lastRow[rowPlace[i]];
      }
    }
    $('p').textContent = lastRow[1];
    $('message').textContent = '';
    $('announce').textContent = `${lastRow[0]} Hz: ERB width ${lastRow[2]} Hz, ERB number `
      + `${lastRow[3]}, p ${lastRow[1]}`;
    if (profile !== 0) {
      $('line').textContent = `(bandcalc has no profiles: erbtable -P ${profiles[profile][0]})`;
    } else {
      $('line').textContent = line === '' ? `(${programs[from]} ends at a value not above 0)` : line;
    }
    drawScale(module.ccall('web_value', 'number', ['number'], [0]));
  }

  // Fills table (emptied before) with the lines of erbtable's text, fields split at separator:
  // the first line its header; its header row.
  function fillTable(table, lines, separator) {
    const headRow = table.tHead.insertRow();
    for (const name of lines[0].split(separator)) {
      const th = document.createElement('th');
      th.scope = 'col';
      // A narrow screen may break the name after its underscores.
      name.split('_').forEach((part, i) => {
        if (i > 0) {
          th.append('_', document.createElement('wbr'));
        }
        th.append(part);
      });
      headRow.appendChild(th);
    }
    for (const line of lines.slice(1)) {
      const tr = table.tBodies[0].insertRow();
      for (const cell of line.split(separator)) {
        tr.insertCell().textContent = cell;
      }
    }
    return headRow;
  }

  // The filterbank's inputs as the fields hold them.
  function bankInputs() {
    return {
      kind: Number($('bank-kind').value), byCount: Number($('bank-by').value),
      low: $('bank-low').value.trim(), high: $('bank-high').value.trim(),
      third: $('bank-third').value.trim(), fs: $('bank-fs').value.trim(),
    };
  }

  function showBankInputs(b) {
    $('bank-kind').value = String(b.kind);
    $('bank-by').value = String(b.byCount);
    $('bank-low').value = b.low;
    $('bank-high').value = b.high;
    $('bank-third').value = b.third;
    $('bank-fs').value = b.fs;
    $('bank-third-label').textContent = b.byCount ? 'Count' : 'Step';
  }

  // The channels of the filterbank's fields: the table, the drawing, the CSV to save and the TSV
  // to copy.
  let responsesCaption = ''; // the drawing's caption for the gammatones' responses, as the page has it

  function makeBank() {
    if (responsesCaption === '') {
      responsesCaption = $('bank-caption').textContent;
    }
    made = bankInputs();
    const { kind, byCount } = made;
    const text = `${made.low},${made.high},${made.third}`;
    const switches = ['', ' -n', ' -e'][kind] + (profile === 0 ? '' : ` -P ${profiles[profile][0]}`);
    $('bank-command').textContent = `erbtable${switches} ${byCount ? '-s' : '-d'} ${text} -c`;
    const result = callWithText('web_spacing', [kind, byCount], text);
    const head = $('channels').tHead;
    const body = $('channels').tBodies[0];
    head.replaceChildren();
    body.replaceChildren();
    $('bank-status').textContent = '';
    bands = [];
    if (!result.ok) {
      csv = '';
      tsv = '';
      $('bank-save').disabled = true;
      $('bank-copy').disabled = true;
      $('bank-message').textContent = result.text;
      drawBank();
      return;
    }
    csv = result.text;
    tsv = call('web_table', ['number'], [0]).text;
    $('bank-save').disabled = false;
    $('bank-copy').disabled = false;
    $('bank-message').textContent = '';
    const lines = csv.split('\n').filter((l) => l !== '');
    const headRow = fillTable($('channels'), lines, ',');
    const rows = module.ccall('web_rows', 'number', [], []);
    for (let i = 0; i < rows; ++i) {
      bands.push({
        hz: module.ccall('web_row_value', 'number', ['number', 'number'], [i, 0]),
        width: module.ccall('web_row_value', 'number', ['number', 'number'], [i, 3]),
      });
    }
    // The channels' gammatones at the sample rate given: their responses and realised ERBs.
    $('bank-filters-command').textContent = `erbtable${switches} -g ${made.fs} ${byCount ? '-s' : '-d'} ${text}`;
    const filters = callWithText('web_bank_filters', [], made.fs);
    const fsHz = Number(made.fs);
    const extra = document.createElement('th');
    extra.scope = 'col';
    extra.className = 'extra';
    extra.textContent = filters.ok ? `realised ERB at ${made.fs} Hz` : 'realised ERB';
    headRow.appendChild(extra);
    const erbs = filters.ok ? filters.text.split('\n').filter((l) => l !== '') : [];
    Array.from(body.rows).forEach((tr, i) => {
      const cell = tr.insertCell();
      cell.className = 'extra';
      cell.textContent = erbs[i] || '';
    });
    // The drawing's caption and title say what it draws: the responses, or the channels alone.
    $('bank-caption').textContent = filters.ok ? responsesCaption
      : 'Each channel drawn as a band one ERB wide around its frequency: there are no gammatones '
        + `to draw at ${made.fs} Hz (the message above says why).`;
    $('bank-svg-title').textContent = filters.ok
      ? 'The channels\' gammatone filters: their magnitude responses'
      : 'The channels, each a band one ERB wide';
    if (!filters.ok) {
      $('bank-status').textContent = filters.text;
    } else {
      const top = Math.min(highHz, fsHz / 2);
      bands.forEach((band, i) => {
        band.response = [];
        for (let k = 0; k <= 160; ++k) {
          const hz = lowHz * (top / lowHz) ** (k / 160);
          band.response.push([hz, module.ccall('web_response', 'number', ['number', 'number'], [i, hz])]);
        }
      });
    }
    const first = lines[1].split(',')[0];
    const last = lines[lines.length - 1].split(',')[0];
    $('bank-desc').textContent = `${rows} channel${rows === 1 ? '' : 's'} from ${first} Hz to `
      + `${last} Hz, equally spaced on the ERB-number scale; `
      + (filters.ok ? `the magnitude response of each channel's gammatone at ${made.fs} Hz, from 0 `
        + 'to -40 dB, on a logarithmic axis from 20 Hz to 20 kHz, each peaking at its channel; '
        : 'each drawn as a band one ERB wide around its frequency; ')
      + 'the table lists them.';
    drawBank();
  }

  function drawBank() {
    const svg = $('bank');
    clear(svg);
    const width = sized(svg, 200);
    const p = panel(48, 12, width - 68, 120, 1);
    frequencyAxis(svg, p, 'frequency (Hz)');
    if (bands.length === 0) {
      $('bank-desc').textContent = 'No channels.';
    }
    if (bands.length > 0 && bands[0].response) {
      // The responses, 0 dB at the top to -40 dB at the bottom.
      const dbTicks = [[0, '0'], [-20, '-20'], [-40, '-40 dB']];
      element(svg, 'line', { class: 'axis', x1: p.left, y1: p.top, x2: p.left, y2: p.top + p.height });
      for (const [db, label] of dbTicks) {
        const y = p.top - p.height * db / 40;
        element(svg, 'line', { class: 'tick', x1: p.left - 5, y1: y, x2: p.left, y2: y });
        element(svg, 'text', { class: 'tick-label', x: p.left - 8, y: y + 4, 'text-anchor': 'end' }, label);
      }
      bands.forEach((band, i) => {
        const points = band.response.map(([hz, db]) => `${p.x(hz)},${p.top - p.height * Math.max(-40, db) / 40}`);
        element(svg, 'polyline', { class: i % 2 ? 'response odd' : 'response', points: points.join(' ') });
      });
      return;
    }
    bands.forEach(({ hz, width: erb }, i) => {
      const from = Math.max(lowHz, hz - erb / 2);
      const to = Math.min(highHz, hz + erb / 2);
      if (to > from) {
        element(svg, 'rect', {
          class: i % 2 ? 'band odd' : 'band', x: p.x(from), y: p.top + (i % 2) * 10,
          width: Math.max(0.5, p.x(to) - p.x(from)), height: p.height - 10,
        });
      }
    });
  }

  // The bands over the bins of the fields' spectrum: the table and the drawing on a bin axis.
  let binBands = [];
  let binCount = 0;
  function makeBands() {
    const fs = $('bands-fs').value.trim();
    const nfft = $('bands-nfft').value.trim();
    const ends = `${$('bands-low').value.trim()},${$('bands-high').value.trim()},`
      + `${$('bands-count').value.trim()}`;
    const named = profile === 0 ? '' : ` -P ${profiles[profile][0]}`;
    $('bands-command').textContent = `erbtable${named} -b ${fs},${nfft} -s ${ends}`;
    const result = callWithText('web_bands', [], `${fs},${nfft} ${ends}`);
    const head = $('bands-table').tHead;
    const body = $('bands-table').tBodies[0];
    head.replaceChildren();
    body.replaceChildren();
    binBands = [];
    binCount = 0;
    if (!result.ok) {
      $('bands-message').textContent = result.text;
      $('bins-desc').textContent = 'No bands.';
      drawBins();
      return;
    }
    $('bands-message').textContent = '';
    const lines = result.text.split('\n').filter((l) => l !== '');
    fillTable($('bands-table'), lines, '\t');
    binCount = module.ccall('web_bins', 'number', [], []);
    for (let i = 0; i < lines.length - 1; ++i) {
      binBands.push([0, 1].map((w) => module.ccall('web_band_value', 'number', ['number', 'number'], [i, w])));
    }
    $('bins-desc').textContent = `${binBands.length} bands over bins ${binBands[0][0]} to `
      + `${binBands[binBands.length - 1][1]} of the ${binCount} bins of the spectrum, drawn on an `
      + 'axis of bin numbers; the narrowest at the low end; the table lists them.';
    drawBins();
  }

  function drawBins() {
    const svg = $('bins');
    clear(svg);
    const width = sized(svg, 150);
    const left = 20;
    const span = width - 40;
    const top = 20;
    const height = 80;
    const last = Math.max(1, binCount - 1);
    const x = (k) => left + span * k / last;
    element(svg, 'line', { class: 'axis', x1: left, y1: top + height, x2: left + span, y2: top + height });
    const ticks = [0, Math.round(last / 4), Math.round(last / 2), Math.round(3 * last / 4), last];
    for (const k of binCount > 0 ? ticks : []) {
      element(svg, 'line', { class: 'tick', x1: x(k), y1: top + height, x2: x(k), y2: top + height + 5 });
      element(svg, 'text', { class: 'tick-label', x: x(k), y: top + height + 18, 'text-anchor': 'middle' }, String(k));
    }
    element(svg, 'text', { x: left + span / 2, y: top + height + 34, 'text-anchor': 'middle' }, 'bin');
    binBands.forEach(([first, lastBin], i) => {
      const from = x(Math.max(0, first - 0.5));
      const to = x(Math.min(last, lastBin + 0.5));
      element(svg, 'rect', {
        class: i % 2 ? 'band odd' : 'band', x: from, y: top + (i % 2) * 10,
        width: Math.max(0.5, to - from), height: height - 10,
      });
    });
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }
  // for the page's other scripts (cochleagram.js)
  window.bandcalcPage = { download };


  // The drawing as a file of its own: its styles written into it, on the page's background.
  const drawn = ['fill', 'fill-opacity', 'stroke', 'stroke-width', 'stroke-dasharray',
    'stroke-opacity', 'font-family', 'font-size', 'font-weight'];
  function svgText(svg) {
    const copy = svg.cloneNode(true);
    const from = svg.querySelectorAll('*');
    const to = copy.querySelectorAll('*');
    from.forEach((e, i) => {
      const style = getComputedStyle(e);
      to[i].setAttribute('style', drawn.map((name) => `${name}:${style.getPropertyValue(name)}`).join(';'));
      to[i].removeAttribute('class');
    });
    copy.setAttribute('xmlns', svgNs);
    copy.removeAttribute('aria-labelledby');
    copy.removeAttribute('aria-describedby');
    const [, , width, height] = svg.getAttribute('viewBox').split(' ');
    const back = document.createElementNS(svgNs, 'rect');
    back.setAttribute('width', width);
    back.setAttribute('height', height);
    back.setAttribute('fill', getComputedStyle(document.body).backgroundColor);
    copy.insertBefore(back, copy.querySelector('desc').nextSibling);
    return new XMLSerializer().serializeToString(copy);
  }

  function saveSvg(svg, name) {
    download(new Blob([svgText(svg)], { type: 'image/svg+xml' }), `${name}.svg`);
  }

  // The drawing as PNG, at its size on the page (times the screen's pixels per CSS pixel).
  function savePng(svg, name) {
    const [, , width, height] = svg.getAttribute('viewBox').split(' ').map(Number);
    const scale = Math.max(1, Math.round(window.devicePixelRatio || 1));
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = width * scale;
      canvas.height = height * scale;
      const context = canvas.getContext('2d');
      context.scale(scale, scale);
      context.drawImage(image, 0, 0, width, height);
      canvas.toBlob((blob) => download(blob, `${name}.png`), 'image/png');
    };
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svgText(svg))}`;
  }

  // The table as erbtable writes it (tab-separated: a spreadsheet takes it as columns) to the
  // clipboard; where the browser refuses that, by the older way of a selection copied.
  async function copyTable() {
    const rows = tsv.split('\n').length - 2;
    const done = `Copied the ${rows} rows as tab-separated text, as erbtable writes them.`;
    try {
      await navigator.clipboard.writeText(tsv);
      $('bank-status').textContent = done;
    } catch (error) {
      const area = document.createElement('textarea');
      area.value = tsv;
      document.body.appendChild(area);
      area.select();
      const copied = document.execCommand('copy');
      area.remove();
      $('bank-status').textContent = copied ? done : `The browser did not let the page copy: ${error}`;
    }
  }

  // The profile numbered number: the module converts in it from now on, and the page says where
  // its formulas come from.
  function setProfile(number) {
    profile = number;
    $('profile').value = String(number);
    call('web_use_profile', ['number'], [number]);
    const [name, formulas, source] = profiles[number];
    $('profile-source').textContent = `${name}: ${source}`;
    $('own-formulas').hidden = number !== 0;
    $('profile-formulas').hidden = number === 0;
    $('formulas').textContent = formulas;
  }

  // What is shown worked out again: the calculator's field typed in last, the drawing, the
  // filterbank as last made.
  function showAll() {
    if (lastTyped >= 0) {
      typed(lastTyped);
    } else {
      drawScale(null);
    }
    showBankInputs(made);
    makeBank();
    makeBands();
  }

  // The address of what is shown: the calculator's value, the profile (none for the library's
  // own), and the filterbank as last made.
  function address() {
    const q = new URLSearchParams();
    if (lastTyped >= 0 && fields[lastTyped].value !== '') {
      q.set(addressFields[lastTyped], fields[lastTyped].value);
    }
    if (profile !== 0) {
      q.set('profile', profiles[profile][0]);
    }
    if (made.kind !== 0) {
      q.set('ends', addressEnds[made.kind]);
    }
    q.set('low', made.low);
    q.set('high', made.high);
    q.set(made.byCount ? 'count' : 'step', made.third);
    q.set('fs', made.fs);
    // the bands over bins, where they differ from the page's first ones
    for (const key of bandsKeys) {
      const field = $(`bands-${key}`);
      if (field.value.trim() !== field.defaultValue) {
        q.set(`bands-${key}`, field.value.trim());
      }
    }
    // the cochleagram's settings, which its own script keeps (cochleagram.js)
    for (const [key, value] of new URLSearchParams(window.location.search)) {
      if (key.startsWith('cg-')) {
        q.set(key, value);
      }
    }
    return `?${q}`;
  }

  // Keeps the address up to date: a new entry of the history for each change made, typing going
  // on in the entry its first key made until the field is left (done).
  function remember(done) {
    const wanted = address();
    if (wanted !== window.location.search) {
      if (editing) {
        history.replaceState(null, '', wanted);
      } else {
        history.pushState(null, '', wanted);
      }
    }
    editing = !done;
  }

  // What the address asks for, shown; what it names that the page does not know is said.
  function showAddress() {
    const q = new URLSearchParams(window.location.search);
    const unknown = [];
    const shown = (text) => JSON.stringify(text.length > 40 ? `${text.slice(0, 40)}...` : text);
    let number = 0;
    if (q.has('profile')) {
      number = profiles.findIndex(([name]) => name === q.get('profile'));
      if (number < 0) {
        unknown.push(`no profile ${shown(q.get('profile'))}`);
        number = 0;
      }
    }
    setProfile(number);
    lastTyped = addressFields.findIndex((key) => q.has(key));
    fields.forEach((f, i) => { f.value = i === lastTyped ? q.get(addressFields[i]) : ''; });
    made = { ...bankDefaults };
    if (q.has('ends')) {
      made.kind = addressEnds.indexOf(q.get('ends'));
      if (made.kind < 0) {
        unknown.push(`no kind of ends ${shown(q.get('ends'))} (${addressEnds.join(', ')})`);
        made.kind = 0;
      }
    }
    if (['ends', 'low', 'high', 'count', 'step'].some((key) => q.has(key))) {
      made.fs = addressFsBefore;
    }
    for (const key of ['low', 'high', 'fs']) {
      if (q.has(key)) {
        made[key] = q.get(key);
      }
    }
    if (q.has('count') || q.has('step')) {
      made.byCount = q.has('count') ? 1 : 0;
      made.third = q.get(made.byCount ? 'count' : 'step');
    }
    for (const key of bandsKeys) {
      const field = $(`bands-${key}`);
      field.value = q.has(`bands-${key}`) ? q.get(`bands-${key}`) : field.defaultValue;
    }
    showAll();
    if (unknown.length > 0) {
      $('profile-source').textContent += ` (The address asks for what the page does not know: `
        + `${unknown.join('; ')}.)`;
    }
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
    chooser.addEventListener('change', () => {
      setProfile(Number(chooser.value));
      showAll();
      remember(true);
    });
    const constants = call('web_constants', [], []).text.split('\t');
    $('c1').textContent = constants[0];
    $('c2').textContent = constants[1];
    $('c3').textContent = constants[2];
    fields.forEach((f, i) => {
      f.addEventListener('input', () => {
        typed(i);
        remember(false);
      });
      f.addEventListener('change', () => remember(true));
    });
    $('bank-by').addEventListener('change', () => {
      $('bank-third-label').textContent = $('bank-by').value === '1' ? 'Count' : 'Step';
    });
    $('bank-form').addEventListener('submit', (event) => {
      event.preventDefault();
      makeBank();
      remember(true);
    });
    $('bands-form').addEventListener('submit', (event) => {
      event.preventDefault();
      makeBands();
      remember(true);
    });
    $('bank-save').addEventListener('click', () => download(new Blob([csv], { type: 'text/csv' }), 'channels.csv'));
    $('bank-copy').addEventListener('click', copyTable);
    $('scale-svg').addEventListener('click', () => saveSvg($('scale'), 'erb-scale'));
    $('scale-png').addEventListener('click', () => savePng($('scale'), 'erb-scale'));
    $('bank-svg').addEventListener('click', () => saveSvg($('bank'), 'channels'));
    $('bank-png').addEventListener('click', () => savePng($('bank'), 'channels'));
    window.addEventListener('popstate', () => {
      editing = false;
      showAddress();
    });
    let resizing = 0;
    window.addEventListener('resize', () => {
      cancelAnimationFrame(resizing);
      resizing = requestAnimationFrame(() => {
        drawScale(lastTyped >= 0 && lastRow.length > 0 && $('p').textContent !== ''
          ? module.ccall('web_value', 'number', ['number'], [0]) : null);
        drawBank();
        drawBins();
      });
    });
    showAddress();
    document.body.dataset.ready = 'true';
  }

  bandcalcErb.load().then((erb) => start(erb.module), (error) => {
    $('message').textContent = `The page's module did not load: ${error}`;
  });
}());
