// The page's cochleagram: a sound file opened or dropped (decoded by the browser, at the file's
// own sample rate where its header says it: WAV and FLAC) or a test signal, through the npm
// package's cochleagram (the library's bank and framer) in a worker, so that the page never
// freezes; drawn on a canvas with its axes and colour scale, saved as PNG or as erbgram's CSV. Its
// settings and the test signal's name live in the page's address (cg-*); a file's name and SHA-256
// are shown, for whoever opens the address to know which file reproduces the picture.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const erb = window.bandcalcErb;
  // The longest sound the page takes: the browser decodes a whole file before anything else.
  const longestSeconds = 600;
  const testRate = 16000;
  const fields = ['count', 'low', 'high', 'order', 'window', 'hop'];

  let worker = null;
  let last = null;   // the cochleagram shown: its values, channels, frames, centres, times, hop, fs
  let source = null; // what it is of: { name, fs, seconds, sha256 } or { signal }

  // The worker: the module's and the package's own text (both loaded in the page already) run
  // in it, made from a blob, as a page opened from a file can start no worker from a file.
  function workerMain() {
    self.onmessage = async (e) => {
      try {
        const { samples, fs, options } = e.data;
        await self.bandcalcErb.load();
        let told = 0;
        const c = self.bandcalcErb.cochleagram(samples, fs, {
          ...options,
          progress: (done, total) => {
            if (done === total || done - told >= total / 50) {
              told = done;
              self.postMessage({ progress: done / total });
            }
          },
        });
        self.postMessage({ cochleagram: c }, [c.values.buffer]);
      } catch (failure) {
        self.postMessage({ error: failure.message });
      }
    };
  }

  function startWorker() {
    if (worker === null) {
      const text = `'use strict';\nvar _scriptDir;\n`
        + `var createBandcalcErbModule = ${window.createBandcalcErbModule.toString()};\n`
        + `self.bandcalcErb = (${window.bandcalcErbFactory.toString()})(createBandcalcErbModule);\n`
        + `(${workerMain.toString()})();\n`;
      worker = new Worker(URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
    }
    return worker;
  }

  // The settings as the package takes them, or a message for the field that is not a number.
  function settings() {
    const o = {};
    const value = (id, what, whole) => {
      const text = $(`cg-${id}`).value.trim();
      if (text === '') {
        return undefined; // the library's default
      }
      const x = Number(text);
      if (!Number.isFinite(x) || (whole && !Number.isInteger(x))) {
        throw new RangeError(`${what} wants ${whole ? 'a whole number' : 'a number'}, not "${text}"`);
      }
      return x;
    };
    o.count = value('count', 'Channels', true);
    o.low = value('low', 'Low', false);
    o.high = value('high', 'High', false);
    o.order = value('order', 'Order', true);
    const windowMs = value('window', 'Window', false);
    const hopMs = value('hop', 'Hop', false);
    o.window = windowMs === undefined ? undefined : windowMs / 1000;
    o.hop = hopMs === undefined ? undefined : hopMs / 1000;
    o.measure = 'db';
    o.profile = profileName();
    return o;
  }

  // The profile the page's chooser names (its options are numbered as the library numbers them).
  function profileName() {
    return Object.keys(erb.PROFILES)[Number($('profile').value)] || 'bandcalc';
  }

  // The test signals, at 16 kHz, two seconds each.
  function testSignal(name) {
    const n = 2 * testRate;
    const x = new Float64Array(n);
    if (name === 'chirp') { // exponential, 100 Hz to 6 kHz
      const rate = Math.log(60) / 2;
      for (let i = 0; i < n; ++i) {
        const t = i / testRate;
        x[i] = 0.5 * Math.sin(2 * Math.PI * 100 * (Math.exp(rate * t) - 1) / rate);
      }
    } else if (name === 'noise') {
      for (let i = 0, s = 1; i < n; ++i) {
        s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
        x[i] = ((s >>> 8) / 16777216 - 0.5) * 0.5;
      }
    } else { // pulses at 120 Hz through three resonances, 700, 1220 and 2600 Hz, as of an "a"
      const pulses = new Float64Array(n);
      for (let i = 0; i < n; i += Math.round(testRate / 120)) {
        pulses[i] = 1;
      }
      let y = pulses;
      for (const [hz, width] of [[700, 130], [1220, 70], [2600, 160]]) {
        const r = Math.exp(-Math.PI * width / testRate);
        const a1 = -2 * r * Math.cos(2 * Math.PI * hz / testRate);
        const a2 = r * r;
        const out = new Float64Array(n);
        for (let i = 0; i < n; ++i) {
          out[i] = (1 - r) * y[i] - a1 * (i > 0 ? out[i - 1] : 0) - a2 * (i > 1 ? out[i - 2] : 0);
        }
        y = out;
      }
      const peak = y.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
      y.forEach((v, i) => { x[i] = 0.5 * v / peak; });
    }
    return x;
  }

  // The sample rate a file's header states (WAV, FLAC, Ogg Vorbis), or 0 where it is not known.
  function statedRate(bytes) {
    const view = new DataView(bytes);
    const tag = (at, text) => at + text.length <= bytes.byteLength
      && [...text].every((ch, i) => view.getUint8(at + i) === ch.charCodeAt(0));
    if (tag(0, 'RIFF') && tag(8, 'WAVE')) {
      for (let at = 12; at + 8 <= bytes.byteLength;) {
        const size = view.getUint32(at + 4, true);
        if (tag(at, 'fmt ') && at + 16 <= bytes.byteLength) {
          return view.getUint32(at + 12, true);
        }
        at += 8 + size + (size % 2);
      }
    }
    if (tag(0, 'fLaC') && bytes.byteLength >= 21) { // STREAMINFO: 20 bits of rate at byte 18
      return (view.getUint8(18) << 12) | (view.getUint8(19) << 4) | (view.getUint8(20) >> 4);
    }
    for (let at = 0; at + 16 <= Math.min(bytes.byteLength, 256); ++at) {
      if (view.getUint8(at) === 1 && tag(at + 1, 'vorbis')) {
        return view.getUint32(at + 12, true);
      }
    }
    return 0;
  }

  // The file's samples at its rate (the mean of its channels, in double, as erbgram mixes them).
  async function decode(file) {
    const bytes = await file.arrayBuffer();
    const digest = await crypto.subtle.digest('SHA-256', bytes);
    const sha256 = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
    const stated = statedRate(bytes);
    const fs = stated > 0 ? stated : 48000;
    const context = new OfflineAudioContext(1, 1, fs);
    const audio = await context.decodeAudioData(bytes.slice(0));
    if (audio.duration > longestSeconds) {
      throw new RangeError(`${file.name} is ${Math.round(audio.duration)} s long: the page takes `
        + `sounds of at most ${longestSeconds / 60} minutes (the browser decodes a whole file at `
        + 'once: 10 minutes at 48 kHz take the tab about half a gigabyte)');
    }
    let samples;
    if (audio.numberOfChannels === 1) {
      samples = audio.getChannelData(0).slice(); // its own buffer, to hand to the worker
    } else {
      samples = new Float64Array(audio.length);
      for (let c = 0; c < audio.numberOfChannels; ++c) {
        const channel = audio.getChannelData(c);
        for (let i = 0; i < audio.length; ++i) {
          samples[i] += channel[i];
        }
      }
      for (let i = 0; i < audio.length; ++i) {
        samples[i] /= audio.numberOfChannels;
      }
    }
    return {
      samples, fs, resampled: stated === 0,
      about: { name: file.name, fs, seconds: audio.duration, sha256, channels: audio.numberOfChannels },
    };
  }

  function run(samples, fs, about) {
    let o;
    try {
      o = settings();
    } catch (failure) {
      $('cg-message').textContent = failure.message;
      return Promise.resolve();
    }
    source = about;
    $('cg-message').textContent = '';
    $('cg-progress').hidden = false;
    $('cg-progress').value = 0;
    const words = [o.count !== undefined || o.low !== undefined || o.high !== undefined
      ? `-s ${o.low ?? 50},${o.high ?? `${0.45 * fs}`},${o.count ?? 64}` : '',
    o.order !== undefined ? `-O ${o.order}` : '', o.window !== undefined ? `-w ${o.window * 1000}` : '',
    o.hop !== undefined ? `-t ${o.hop * 1000}` : '', '-m db',
    o.profile !== 'bandcalc' ? `-P ${o.profile}` : ''].filter((w) => w !== '');
    $('cg-command').textContent = about.name ? `erbgram -c ${words.join(' ')} ${about.name}` : '';
    return new Promise((resolve) => {
      const w = startWorker();
      w.onmessage = (e) => {
        if (e.data.progress !== undefined) {
          $('cg-progress').value = e.data.progress;
          return;
        }
        $('cg-progress').hidden = true;
        if (e.data.error !== undefined) {
          $('cg-message').textContent = e.data.error;
          last = null;
        } else {
          last = { ...e.data.cochleagram, fs };
        }
        draw();
        resolve();
      };
      w.postMessage({ samples, fs, options: o }, samples.buffer ? [samples.buffer] : []);
    });
  }

  // A colour of the scale from dark (low) to bright (high), t from 0 to 1.
  function colour(t) {
    const stops = [[13, 8, 135], [126, 3, 168], [204, 71, 120], [248, 149, 64], [240, 249, 33]];
    const at = Math.min(Math.max(t, 0), 1) * (stops.length - 1);
    const i = Math.min(Math.floor(at), stops.length - 2);
    const f = at - i;
    return stops[i].map((v, k) => Math.round(v + f * (stops[i + 1][k] - v)));
  }

  function draw() {
    const canvas = $('cg-canvas');
    const g = canvas.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, canvas.width, canvas.height);
    $('cg-csv').disabled = last === null;
    $('cg-png').disabled = last === null;
    if (last === null || last.frames === 0) {
      if (last !== null) {
        $('cg-message').textContent = 'the sound is shorter than a window: no frames';
      }
      return;
    }
    const left = 64;
    const top = 10;
    const width = canvas.width - left - 90;
    const height = canvas.height - top - 44;
    const { values, channels, frames } = last;
    let most = -Infinity;
    values.forEach((v) => { most = Math.max(most, v); });
    const range = 60; // dB shown below the loudest
    const image = g.createImageData(width, height);
    for (let y = 0; y < height; ++y) {
      const c = Math.min(channels - 1, Math.floor(((height - 1 - y) / height) * channels));
      for (let x = 0; x < width; ++x) {
        const f = Math.min(frames - 1, Math.floor((x / width) * frames));
        const [r, gr, b] = colour((values[c * frames + f] - (most - range)) / range);
        const at = 4 * (y * width + x);
        image.data[at] = r;
        image.data[at + 1] = gr;
        image.data[at + 2] = b;
        image.data[at + 3] = 255;
      }
    }
    g.putImageData(image, left, top);
    g.fillStyle = '#000';
    g.strokeStyle = '#000';
    g.font = '12px sans-serif';
    g.strokeRect(left, top, width, height);
    // centre frequency at ERB-spaced ticks: each channel's row, the ticks between by ERB number
    const profile = profileName();
    const centres = last.centresHz;
    const number = (hz) => erb.erbNumber(hz, { profile });
    const low = number(centres[0]);
    const high = number(centres[channels - 1]);
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    for (const hz of [50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]) {
      if (hz < centres[0] || hz > centres[channels - 1]) {
        continue;
      }
      const y = top + height - ((number(hz) - low) / (high - low) * (channels - 1) + 0.5) * (height / channels);
      g.fillText(hz >= 1000 ? `${hz / 1000}k` : String(hz), left - 6, y);
      g.beginPath();
      g.moveTo(left - 4, y);
      g.lineTo(left, y);
      g.stroke();
    }
    g.save();
    g.translate(14, top + height / 2);
    g.rotate(-Math.PI / 2);
    g.textAlign = 'center';
    g.fillText('centre frequency (Hz)', 0, 0);
    g.restore();
    // time
    const seconds = last.timesS[frames - 1] + last.windowSamples / last.fs;
    const step = [0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 30, 60, 120, 300].find((s) => seconds / s <= 8) || 600;
    g.textAlign = 'center';
    g.textBaseline = 'top';
    for (let t = 0; t <= seconds; t += step) {
      const x = left + (t / seconds) * width;
      g.fillText(String(Math.round(t * 10) / 10), x, top + height + 6);
      g.beginPath();
      g.moveTo(x, top + height);
      g.lineTo(x, top + height + 4);
      g.stroke();
    }
    g.fillText('time (s)', left + width / 2, top + height + 24);
    // the colour scale
    const bar = left + width + 16;
    for (let y = 0; y < height; ++y) {
      const [r, gr, b] = colour(1 - y / height);
      g.fillStyle = `rgb(${r},${gr},${b})`;
      g.fillRect(bar, top + y, 14, 1);
    }
    g.fillStyle = '#000';
    g.strokeRect(bar, top, 14, height);
    g.textAlign = 'left';
    g.textBaseline = 'middle';
    for (let k = 0; k <= range; k += 10) {
      g.fillText(`${Math.round(most - k)} dB`, bar + 18, top + (k / range) * height);
    }
    const about = source.name
      ? `${source.name} (SHA-256 ${source.sha256}), ${source.channels} channel${source.channels === 1 ? '' : 's'}`
        + ` mixed to one, ${source.fs} Hz${source.resampled ? ' (the browser\'s rate: the file\'s is not in its header)' : ''},`
        + ` ${source.seconds.toFixed(2)} s`
      : `the test signal: ${$('cg-signal').options[$('cg-signal').selectedIndex].textContent}, ${last.fs} Hz`;
    $('cg-source').textContent = `${about}; ${channels} channels from ${centres[0].toPrecision(6)} to `
      + `${centres[channels - 1].toPrecision(6)} Hz, ${frames} frames.`;
    canvas.setAttribute('aria-label', `The cochleagram of ${source.name || 'the test signal'}: `
      + `${channels} channels, ${frames} frames, levels from ${Math.round(most - range)} to `
      + `${Math.round(most)} dB.`);
  }


  // The table as erbgram -c writes it, made by the module's own writer of erbgram's rows.
  function csvText() {
    const m = erb.module;
    const { values, channels, frames, centresHz, hopSamples, fs } = last;
    const at = m._malloc(values.length * 8);
    const centres = m._malloc(channels * 8);
    try {
      m.HEAPF64.set(values, at / 8);
      m.HEAPF64.set(centresHz, centres / 8);
      const text = m.UTF8ToString(m._web_cochleagram_table(at, channels, frames, centres, hopSamples, fs));
      return text.slice(text.indexOf('\n') + 1);
    } finally {
      m._free(centres);
      m._free(at);
    }
  }

  function address() {
    const q = new URLSearchParams(window.location.search);
    for (const key of [...q.keys()]) {
      if (key.startsWith('cg-')) {
        q.delete(key);
      }
    }
    if (source !== null && !source.name) {
      q.set('cg-signal', $('cg-signal').value);
    }
    for (const f of fields) {
      const v = $(`cg-${f}`).value.trim();
      if (v !== $(`cg-${f}`).defaultValue) {
        q.set(`cg-${f}`, v);
      }
    }
    const wanted = `?${q}`;
    if (wanted !== window.location.search && wanted !== '?') {
      history.replaceState(null, '', wanted);
    }
  }

  async function makeTest() {
    const name = $('cg-signal').value;
    await run(testSignal(name), testRate, { signal: name });
    address();
  }

  async function openFile(file) {
    $('cg-message').textContent = `decoding ${file.name}...`;
    try {
      const { samples, fs, resampled, about } = await decode(file);
      about.resampled = resampled;
      await run(samples, fs, about);
      address();
    } catch (failure) {
      $('cg-message').textContent = failure.name === 'EncodingError'
        ? `${file.name}: not a sound the browser decodes` : failure.message;
    }
  }

  function start() {
    const q = new URLSearchParams(window.location.search);
    for (const f of fields) {
      if (q.has(`cg-${f}`)) {
        $(`cg-${f}`).value = q.get(`cg-${f}`);
      }
    }
    if (q.has('cg-signal')) {
      const known = [...$('cg-signal').options].some((o) => o.value === q.get('cg-signal'));
      if (known) {
        $('cg-signal').value = q.get('cg-signal');
      } else {
        $('cg-message').textContent = `the address names no test signal "${q.get('cg-signal')}"`;
      }
    }
    $('cg-form').addEventListener('submit', (e) => {
      e.preventDefault();
      makeTest();
    });
    $('cg-file').addEventListener('change', () => {
      if ($('cg-file').files.length > 0) {
        openFile($('cg-file').files[0]);
      }
    });
    const zone = $('cochleagram-section');
    zone.addEventListener('dragover', (e) => {
      e.preventDefault();
      $('cg-drop').classList.add('over');
    });
    zone.addEventListener('dragleave', () => $('cg-drop').classList.remove('over'));
    zone.addEventListener('drop', (e) => {
      e.preventDefault();
      $('cg-drop').classList.remove('over');
      if (e.dataTransfer.files.length > 0) {
        openFile(e.dataTransfer.files[0]);
      }
    });
    $('cg-csv').addEventListener('click', () => {
      window.bandcalcPage.download(new Blob([csvText()], { type: 'text/csv' }), 'cochleagram.csv');
    });
    $('cg-png').addEventListener('click', () => {
      $('cg-canvas').toBlob((blob) => window.bandcalcPage.download(blob, 'cochleagram.png'), 'image/png');
    });
    // for the page's tests, and whoever wants the numbers: the cochleagram shown
    window.bandcalcCochleagram = () => last;
    window.bandcalcLongestSeconds = longestSeconds;
    return q.has('cg-signal') ? makeTest() : Promise.resolve();
  }

  erb.load().then(start).then(() => {
    document.body.dataset.cochleagram = 'ready';
  });
}());
