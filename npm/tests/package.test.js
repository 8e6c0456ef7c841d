// The package as a program that installed it uses it (run by node --test in a scratch project
// where the tarball was installed): loading, the conversions bit for bit against the native
// library on every 4099th float of each direction and profile, the forms of input, the errors,
// and the spacings against the native erbtable.
//
//   BANDCALC_NATIVE=BUILD node --test      (BUILD: the native build, its erbtable and
//                                           tests/web-sample)
'use strict';

const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const path = require('node:path');
const test = require('node:test');
const erb = require('bandcalc-erb');

const native = process.env.BANDCALC_NATIVE;
const erbtable = (args) => execFileSync(path.join(native, 'erbtable'), args).toString();

// The rows erbtable writes (-H: no header), as float32 columns in erbtable's order.
function tableOf(text) {
  const rows = text.trim().split('\n').map((line) => line.split('\t').map(Number));
  return [0, 1, 2, 3].map((c) => Float32Array.from(rows.map((r) => r[c])));
}

// erbtable -D's rows, as columns of the doubles they show.
function tableOf64(text) {
  const rows = text.trim().split('\n').map((line) => line.split('\t').map(Number));
  return [0, 1, 2, 3].map((c) => rows.map((r) => r[c]));
}

function sameFloats(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: length`);
  const a = new Uint32Array(Float32Array.from(actual).buffer);
  const b = new Uint32Array(Float32Array.from(expected).buffer);
  for (let i = 0; i < a.length; ++i) {
    assert.equal(a[i], b[i], `${what}: row ${i}, ${actual[i]} against ${expected[i]}`);
  }
}

test('before load() a call says to await it', () => {
  assert.throws(() => erb.erbNumber(1000), { message: /await load\(\) first/ });
});

test('load() gives the package, its profiles and its version', async () => {
  const loaded = await erb.load();
  assert.equal(loaded, erb);
  assert.equal(await erb.load(), erb);
  assert.equal(erb.version, require('bandcalc-erb/package.json').version);
  assert.equal(erb.version, erbtable(['-V']).trim().replace('erbtable ', ''));
  const listed = erbtable(['-P', 'list']).trim().split('\n').map((l) => l.split('\t'));
  assert.deepEqual(Object.keys(erb.PROFILES), listed.map((l) => l[0]));
  for (const [name, source, formulas] of listed) {
    assert.deepEqual(erb.PROFILES[name], { name, formulas, source });
  }
});

test('every 4099th float of each direction and profile: the native library\'s values, bit for bit', async () => {
  await erb.load();
  const step = 4099;
  const count = Math.floor(2 ** 32 / step);
  const typed = new Float32Array(count);
  const bits = new Uint32Array(typed.buffer);
  for (let i = 0; i < count; ++i) {
    bits[i] = (1 + i * step) >>> 0;
  }
  const calls = [erb.fromFrequencies, erb.fromErbNumbers, erb.fromErbWidths];
  const plain = [
    [[erb.erbNumber, 2], [erb.erbWidth, 3]], [[erb.frequencyOfErbNumber, 0]],
    [[erb.frequencyOfErbWidth, 0]]];
  Object.keys(erb.PROFILES).forEach((profile, number) => {
    const out = execFileSync(path.join(native, 'tests', 'web-sample'),
      ['1', String(step), String(count), String(number), 'on-scale'], { maxBuffer: 1 << 27 });
    const words = new Uint32Array(out.buffer, out.byteOffset, out.length / 4);
    calls.forEach((call, kind) => {
      const got = call(typed, { profile, invalid: 'nan' });
      const fields = [got.frequencyHz, null, got.erbNumber, got.erbWidthHz, got.p];
      for (const [field, values] of fields.entries()) {
        if (values === null) {
          continue;
        }
        const mine = new Uint32Array(values.buffer);
        let differences = 0;
        for (let i = 0; i < count; ++i) {
          const theirs = words[(kind * count + i) * 5 + field];
          const nan = Number.isNaN(values[i]) && (theirs & 0x7fffffff) > 0x7f800000;
          differences += mine[i] === theirs || nan ? 0 : 1;
        }
        assert.equal(differences, 0, `${profile}, kind ${kind}, field ${field}`);
      }
      // The single fields' calls, on every 16th of the sample.
      const some = typed.filter((_, i) => i % 16 === 0);
      for (const [one, field] of plain[kind]) {
        const values = one(some, { profile, invalid: 'nan' });
        sameFloats(values, fields[field].filter((_, i) => i % 16 === 0), `${profile}, field ${field} of kind ${kind}`);
      }
    });
  });
});

test('the forms of input: a Float32Array in single precision, anything else in double', async () => {
  await erb.load();
  const expected = erb.fromFrequencies(new Float32Array([100, 1000.0000001, 8000]));
  for (const field of ['frequencyHz', 'p', 'erbWidthHz', 'erbNumber']) {
    assert.ok(expected[field] instanceof Float32Array);
  }
  // in double: the native erbtable -D's rows, each a double written as its shortest text
  const wide = tableOf64(erbtable(['-H', '-D', '100', '1000.0000001', '8000']));
  for (const input of [[100, 1000.0000001, 8000], new Float64Array([100, 1000.0000001, 8000]),
    new Set([100, 1000.0000001, 8000])]) {
    const got = erb.fromFrequencies(input);
    ['frequencyHz', 'p', 'erbWidthHz', 'erbNumber'].forEach((field, c) => {
      assert.ok(got[field] instanceof Float64Array, `${input.constructor.name} ${field}`);
      assert.deepEqual(Array.from(got[field]), wide[c], `${input.constructor.name} ${field}`);
    });
  }
  assert.ok(erb.fromFrequencies(new Int16Array([100])).p instanceof Float64Array);
  assert.equal(erb.erbNumber(1000.0000001), wide[3][1]);
  assert.equal(erb.erbNumber(Float32Array.of(1000.0000001))[0], expected.erbNumber[1]);
  assert.equal(typeof erb.erbWidth(1000), 'number');
  assert.deepEqual(erb.fromFrequencies([]).p, new Float64Array(0));
  for (const bad of ['1000', null, 1000n, {}, new BigInt64Array(1)]) {
    assert.throws(() => erb.fromFrequencies(bad), TypeError, String(bad));
  }
  assert.throws(() => erb.erbNumber([1, '2']), { name: 'TypeError', message: 'values[1] must be a number, not string' });
});

test('in double precision: the native library\'s doubles, bit for bit, in every profile and kind', async () => {
  await erb.load();
  // log-uniform doubles over the scales, and beyond a float's range
  let state = 0x2545f491n;
  const random = () => {
    state = (state * 6364136223846793005n + 1442695040888963407n) & 0xffffffffffffffffn;
    return Number(state >> 11n) / 2 ** 53;
  };
  const typed = Array.from({ length: 3000 }, () => Math.exp(Math.log(1e-6) + random() * Math.log(1e46)));
  const ranges = { frequency: 1, erbNumber: 1e-36, erbWidth: 1 };
  Object.keys(erb.PROFILES).forEach((profile) => {
    erb.KINDS.forEach((kind, k) => {
      const values = typed.map((x) => x * ranges[kind] + (kind === 'erbWidth' ? 30 : 0));
      // (status 2 where some are refused: -k gives them empty rows)
      const out = spawnSync(path.join(native, 'erbtable'),
        ['-H', '-D', '-k', '-q', '-P', profile, ...[[], ['-n'], ['-e']][k]],
        { input: values.map((x) => x.toString()).join('\n') + '\n' }).stdout.toString();
      const want = out.trimEnd().split('\n').map((line) => line.split('\t').map((t) => (t === '' ? NaN : Number(t))));
      const got = [erb.fromFrequencies, erb.fromErbNumbers, erb.fromErbWidths][k](values, { profile, invalid: 'nan' });
      ['frequencyHz', 'p', 'erbWidthHz', 'erbNumber'].forEach((field, c) => {
        const differ = values.filter((_, i) => !Object.is(got[field][i], want[i][c])).length;
        assert.equal(differ, 0, `${profile} ${kind} ${field}`);
      });
    });
  });
});

test('values off the scale: the library\'s reason with the index and the value as given, or NaN', async () => {
  await erb.load();
  const cases = [
    [() => erb.erbNumber([1, -0.1]), 'index 1: out of range: "-0.1" (a frequency below 0 Hz, or not a number, is not on the scale)'],
    [() => erb.erbNumber(NaN), 'out of range: "nan" (a frequency below 0 Hz, or not a number, is not on the scale)'],
    [() => erb.frequencyOfErbWidth(10), /^out of range: "10" \(an ERB width below c1 = 24\.673 Hz/],
    [() => erb.frequencyOfErbNumber(43, { profile: 'praat' }), 'out of range: "43" (an ERB number of 43 or more has no frequency)'],
  ];
  for (const [call, message] of cases) {
    assert.throws(call, { name: 'RangeError', message });
  }
  // Past the first chunk the module converts at once: the index counts from the array's start.
  const many = new Float32Array(200000).fill(1000);
  many[150001] = -1;
  assert.throws(() => erb.fromFrequencies(many), { message: /^index 150001: out of range: "-1"/ });
  const got = erb.fromFrequencies(many, { invalid: 'nan' });
  assert.ok(Number.isNaN(got.p[150001]) && Number.isNaN(got.erbNumber[150001]));
  assert.equal(got.erbWidthHz[150000], erb.erbWidth(Float32Array.of(1000))[0]);
  assert.equal(got.erbWidthHz[150002], erb.erbWidth(Float32Array.of(1000))[0]);
  assert.ok(Number.isNaN(erb.erbWidth(-1, { invalid: 'nan' })));
});

test('the options: checked, with what they may be', async () => {
  await erb.load();
  const cases = [
    [() => erb.erbNumber(1000, { profile: 'slany' }), RangeError, /^profile must be one of bandcalc, glasberg-moore-1990, .* not "slany"$/],
    [() => erb.erbNumber(1000, { invalid: 'skip' }), RangeError, /^invalid must be 'raise' or 'nan'/],
    [() => erb.erbNumber(1000, { profil: 'ltfat' }), TypeError, /^no option "profil"/],
    [() => erb.erbNumber(1000, { kind: 'erbNumber' }), TypeError, /^no option "kind"/],
    [() => erb.space(50, 8000, 3, { kind: 'bark' }), RangeError, /^kind must be one of frequency, erbNumber, erbWidth/],
    [() => erb.space(50, 8000, 3, { invalid: 'nan' }), TypeError, /^no option "invalid"/],
    [() => erb.erbNumber(1000, 'ltfat'), TypeError, /^the options must be an object/],
  ];
  for (const [call, type, message] of cases) {
    assert.throws(call, (e) => e instanceof type && message.test(e.message), String(message));
  }
  assert.equal(erb.erbNumber(1000, { profile: 'glasberg-moore-1990' }),
    Number(erbtable(['-H', '-D', '-P', 'glasberg-moore-1990', '1000']).split('\t')[3]));
});

test('spacings: erbtable -s and -d, row for row, and the library\'s refusals', async () => {
  await erb.load();
  const cases = [
    [erb.space(50, 8000, 32), ['-s', '50,8000,32']],
    [erb.space(3, 30, 10, { kind: 'erbNumber', profile: 'ltfat' }), ['-P', 'ltfat', '-n', '-s', '3,30,10']],
    [erb.space(30, 900, 7, { kind: 'erbWidth' }), ['-e', '-s', '30,900,7']],
    [erb.spaceByStep(50, 8000, 0.5), ['-d', '50,8000,0.5']],
    [erb.spaceByStep(2, 38, 1, { kind: 'erbNumber', profile: 'praat' }), ['-P', 'praat', '-n', '-d', '2,38,1']],
  ];
  for (const [rows, args] of cases) {
    const [f, p, w, n] = tableOf(erbtable(['-H', ...args]));
    sameFloats(rows.frequencyHz, f, args.join(' '));
    sameFloats(rows.p, p, args.join(' '));
    sameFloats(rows.erbWidthHz, w, args.join(' '));
    sameFloats(rows.erbNumber, n, args.join(' '));
  }
  // More rows than the module makes at once.
  const long = erb.space(0, 20000, 100000);
  assert.equal(long.frequencyHz.length, 100000);
  assert.equal(long.frequencyHz[99999], 20000);
  sameFloats([long.erbNumber[70000]], [erb.space(0, 20000, 100000).erbNumber[70000]], 'again');
  const refusals = [
    [() => erb.space(50, 8000, 1), RangeError, 'the count is below 2 or too large'],
    [() => erb.space(8000, 50, 4), RangeError, 'low is not below high'],
    [() => erb.space(-1, 50, 4), RangeError, /below the scale|lower limit/],
    [() => erb.spaceByStep(50, 8000, 0), RangeError, /step/],
    [() => erb.spaceByStep(0, 20000, 1e-6), RangeError, /more than|too many/],
    [() => erb.space(50, 8000, 2.5), TypeError, 'count must be an integer, not 2.5'],
    [() => erb.space('50', 8000, 3), TypeError, 'low must be a number, not string'],
  ];
  for (const [call, type, message] of refusals) {
    assert.throws(call, (e) => e instanceof type && (typeof message === 'string' ? e.message === message : message.test(e.message)),
      String(message));
  }
});

test('bands over a spectrum\'s bins: erbtable -b, the weights and the way back, the refusals', async () => {
  await erb.load();
  const rows = erbtable(['-H', '-P', 'ltfat', '-b', '22050,960', '-s', '50,11025,24']).trim().split('\n')
    .map((l) => l.split('\t').map(Number));
  const b = erb.bands(22050, 960, { count: 24, low: 50, profile: 'ltfat' });
  const columns = ['band', 'lowHz', 'centreHz', 'highHz', 'firstBin', 'lastBin', 'p', 'erbWidthHz', 'erbNumber'];
  columns.forEach((name, c) => sameFloats(b[name], rows.map((r) => r[c]), name));
  const w = erb.bandWeights(16000, 64, { count: 6, normalize: 'area' });
  const table = erbtable(['-H', '-b', '16000,64', '-s', '0,8000,6', '-W', 'triangular,area']).trim()
    .split('\n').flatMap((l) => l.split('\t').slice(1).map(Number));
  assert.equal(w.rows, 6);
  assert.equal(w.columns, 33);
  sameFloats(w.data, table, 'weights');
  const p = erb.bandInverse(16000, 64, { count: 6, shape: 'rectangular' });
  const r = erb.bandWeights(16000, 64, { count: 6, shape: 'rectangular' });
  assert.equal(p.rows, 33);
  for (let i = 0; i < 6; ++i) {
    for (let k = 0; k < 33; ++k) {
      assert.equal(p.data[k * 6 + i], r.data[i * 33 + k]);
    }
  }
  assert.throws(() => erb.bands(16000, 512, { count: 64 }),
    { name: 'RangeError', message: /^band 1 .* at most 41 bands leave none empty$/ });
  assert.throws(() => erb.bands(16000, 512, { count: 8, step: 1 }), TypeError);
  assert.throws(() => erb.bandWeights(16000, 512, { count: 8, shape: 'hann' }), RangeError);
  assert.throws(() => erb.bands(16000, 512, { count: 8, invalid: 'nan' }), TypeError);
});

test('the way back for gains keeps unit gains and their range; the pseudo-inverse does not', async () => {
  await erb.load();
  const g = erb.bandInverse(16000, 512, { count: 32, way: 'gains' });
  const p = erb.bandInverse(16000, 512, { count: 32 });
  assert.equal(g.rows, 257);
  assert.equal(g.columns, 32);
  let lowestByValues = Infinity;
  for (let k = 0; k < 257; ++k) {
    let unit = 0;
    let spread = 0;
    let byValues = 0;
    for (let i = 0; i < 32; ++i) {
      unit += g.data[k * 32 + i];
      spread += g.data[k * 32 + i] * ((i * 0.618) % 1);
      byValues += p.data[k * 32 + i];
    }
    assert.ok(Math.abs(unit - 1) < 1e-6, `bin ${k}: ${unit}`);
    assert.ok(spread >= -1e-7 && spread <= 1 + 1e-7, `bin ${k}: ${spread}`);
    lowestByValues = Math.min(lowestByValues, byValues);
  }
  assert.ok(lowestByValues < 0.5);
  assert.throws(() => erb.bandInverse(16000, 512, { count: 8, way: 'both' }),
    { name: 'RangeError', message: /^way must be one of values, gains/ });
  assert.throws(() => erb.bandWeights(16000, 512, { count: 8, way: 'gains' }), TypeError);
});

test('a profile name with a NUL in it, and sections that are no rows, are refused as such', async () => {
  await erb.load();
  assert.throws(() => erb.erbWidth(1000, { profile: 'ltfat\u0000x' }),
    { name: 'RangeError', message: /^profile must be one of .* not "ltfat\\u0000x"$/ });
  for (const sos of [[null], [undefined], [1, 2, 3, 4, 5, 6], ['123456']]) {
    assert.throws(() => erb.filterErb({ sos }, 16000),
      { name: 'TypeError', message: 'sos must be rows of six: b0 b1 b2 a0 a1 a2' });
  }
});

test('a matrix beyond the module\'s memory is an error with code ENOMEM, the module still usable', async () => {
  await erb.load();
  for (const call of [erb.bandWeights, erb.bandInverse]) {
    assert.throws(() => call(48000, 2 ** 24, { count: 40 }),
      (e) => e.code === 'ENOMEM' && e.message === 'out of memory');
  }
  assert.equal(erb.bandWeights(16000, 64, { count: 6 }).rows, 6);
});

test('gammatones and the ERB of filters: erbtable -g and -r, the refusals', async () => {
  await erb.load();
  const sos = erb.gammatone(1000, 16000, { order: 4, profile: 'ltfat' });
  const rows = erbtable(['-H', '-P', 'ltfat', '-g', '16000', '-s', '1000,2000,2']).trim().split('\n')
    .slice(0, 4).map((l) => l.split('\t').slice(5).map(Number));
  // A design in double precision, not correctly rounded: the WebAssembly's maths library and the
  // native one differ in the last digits.
  assert.equal(sos.length, 4);
  sos.forEach((row, i) => row.forEach((c, j) => {
    assert.ok(Math.abs(c - rows[i][j]) <= 1e-12 * Math.max(1, Math.abs(c)), `${i} ${j}: ${c} ${rows[i][j]}`);
  }));
  const e = erb.filterErb({ sos }, 16000);
  assert.ok(Math.abs(e.erbHz / erb.erbWidth(1000, { profile: 'ltfat' }) - 1) < 1e-6);
  assert.ok(e.stable && Math.abs(e.peakGain - 1) < 1e-9 && Math.abs(e.peakHz - 1000) < 1e-6);
  assert.ok(Math.abs(erb.filterErb({ fir: [0.25, 0.25, 0.25, 0.25] }, 8000).erbHz - 1000) < 1e-9);
  assert.ok(Math.abs(erb.filterErb({ b: [0.1], a: [1, -0.9] }, 16000).erbHz - 8000 * 0.1 / 1.9) < 1e-6);
  assert.throws(() => erb.filterErb({ b: [1], a: [1, -1.5] }, 8000),
    { name: 'RangeError', message: /unstable \(its largest pole radius is 1\.5/ });
  assert.throws(() => erb.gammatone(9000, 16000), { name: 'RangeError', message: /centre frequency/ });
  assert.throws(() => erb.gammatone(1000, 16000, { order: 9 }), RangeError);
  assert.throws(() => erb.gammatone(1000, 16000, { order: 4.7 }));
  // fc goes to the library as the double it is, as in Python and Octave: 1000.1 is no float
  assert.notEqual(erb.gammatone(1000.1, 16000)[0][4], erb.gammatone(Math.fround(1000.1), 16000)[0][4]);
  assert.throws(() => erb.filterErb({ fir: [1], b: [1], a: [1] }, 8000), TypeError);
});

// The noise of web-sample's bank mode: a generator's top 24 bits, exact in every language.
function noise(n) {
  const x = new Float64Array(n);
  for (let i = 0; i < n; ++i) {
    const state = (Math.imul(i + 1, 1664525) + 1013904223) >>> 0;
    x[i] = (state >>> 8) / 16777216 - 0.5;
  }
  return x;
}

// web-sample's bank: the sections of a real bank (its design's rounding, the native maths
// library's) and its band signals.
function nativeBank(fs, low, high, count, order, analytic, single, n) {
  const bytes = execFileSync(path.join(native, 'tests', 'web-sample'),
    ['bank', fs, low, high, count, order, analytic ? 'analytic' : 'real', single ? 'float' : 'double', n]
      .map(String));
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
  const sectionBytes = analytic ? 0 : count * order * 6 * 8;
  const sections = new Float64Array(buffer.slice(0, sectionBytes));
  const channels = [];
  for (let c = 0; c < (analytic ? 0 : count); ++c) {
    channels.push([]);
    for (let k = 0; k < order; ++k) {
      channels[c].push(Array.from(sections.subarray((c * order + k) * 6, (c * order + k + 1) * 6)));
    }
  }
  const rest = buffer.slice(sectionBytes);
  return { channels, y: single ? new Float32Array(rest) : new Float64Array(rest) };
}

function sameBits(a, b, what) {
  assert.equal(a.length, b.length, `${what}: length`);
  const x = new Uint8Array(a.buffer, a.byteOffset, a.byteLength);
  const y = new Uint8Array(b.buffer, b.byteOffset, b.byteLength);
  const at = x.findIndex((v, i) => v !== y[i]);
  assert.equal(at, -1, `${what}: differs at value ${Math.floor(at / a.BYTES_PER_ELEMENT)}`);
}

test('the Filterbank of the native sections gives the native bank\'s bits, however the signal is cut', async () => {
  await erb.load();
  const n = 3001;
  for (const single of [false, true]) {
    const { channels, y } = nativeBank(16000, 100, 6000, 7, 4, false, single, n);
    const bank = erb.Filterbank.fromSos(channels, 16000);
    const x = single ? Float32Array.from(noise(n)) : noise(n);
    sameBits(bank.process(x), y, single ? 'float32' : 'float64');
    bank.reset();
    const cut = [1, 999, n - 1000];
    const parts = [];
    let done = 0;
    for (const k of cut) {
      parts.push(bank.process(x.subarray(done, done + k)));
      done += k;
    }
    const joined = new (single ? Float32Array : Float64Array)(7 * n);
    for (let c = 0; c < 7; ++c) {
      let at = 0;
      parts.forEach((p, i) => {
        joined.set(p.subarray(c * cut[i], (c + 1) * cut[i]), c * n + at);
        at += cut[i];
      });
    }
    sameBits(joined, y, 'in blocks');
    bank.reset();
    const into = new (single ? Float32Array : Float64Array)(7 * n);
    assert.equal(bank.process(x, into), into);
    sameBits(into, y, 'into out');
    assert.throws(() => bank.process(x, new Float64Array(3)), { name: 'TypeError', message: /out must be a/ });
    bank.free();
    assert.throws(() => bank.process(x), /this Filterbank was freed/);
  }
});

test('the Filterbank\'s own design and the analytic form agree with the native bank', async () => {
  await erb.load();
  const n = 2000;
  for (const analytic of [false, true]) {
    const { y } = nativeBank(44100, 50, 16000, 9, 4, analytic, false, n);
    const bank = new erb.Filterbank({ fs: 44100, low: 50, high: 16000, count: 9, analytic });
    const mine = bank.process(noise(n));
    // the designs' maths libraries round their last digits each their own way
    const scale = y.reduce((a, v) => Math.max(a, Math.abs(v)), 0);
    mine.forEach((v, i) => assert.ok(Math.abs(v - y[i]) <= 1e-9 * scale, `${analytic} ${i}`));
    assert.equal(bank.channels, 9);
    assert.equal(bank.centresHz[8], 16000);
    assert.ok(bank.groupDelaysS.every((d, c) => c === 0 || d < bank.groupDelaysS[c - 1]));
    bank.free();
  }
});

// A WAV file of float32 samples.
function wavOf(samples, fs) {
  const data = Buffer.from(Float32Array.from(samples).buffer);
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(3, 20); // IEEE float
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(fs, 24);
  header.writeUInt32LE(fs * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(32, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

test('a cochleagram is erbgram\'s table for the same samples; a tone lights its channel', async (t) => {
  await erb.load();
  const erbgram = path.join(native, 'erbgram');
  if (!require('node:fs').existsSync(erbgram)) {
    t.skip('no erbgram in the native build (it needs libsndfile)');
    return;
  }
  const fs = 16000;
  const x = Float32Array.from(noise(8000), (v, i) => v + Math.sin(2 * Math.PI * 1000 * i / fs));
  for (const [words, options] of [[[], {}], [['-m', 'db', '-t', '5'], { measure: 'db', hop: 0.005 }],
    [['-m', 'envelope'], { measure: 'envelope' }]]) {
    const table = execFileSync(erbgram, ['-s', '100,6000,12', ...words, '-'], { input: wavOf(x, fs) })
      .toString().trim().split('\n');
    const c = erb.cochleagram(x, fs, { low: 100, high: 6000, count: 12, ...options });
    assert.equal(c.frames, table.length - 1);
    assert.deepEqual(Array.from(c.centresHz, (v) => String(Math.fround(v))),
      table[0].split('\t').slice(1).map((v) => String(Math.fround(Number(v)))));
    for (let f = 0; f < c.frames; ++f) {
      const row = table[f + 1].split('\t').map(Number);
      assert.equal(row[0], c.timesS[f]);
      for (let ch = 0; ch < 12; ++ch) {
        // the values as float32, the design's last digits its maths library's: within an ulp
        const mine = Math.fround(c.values[ch * c.frames + f]);
        assert.ok(Math.abs(mine - row[ch + 1]) <= 2 ** -22 * Math.abs(row[ch + 1]) + 1e-30,
          `${words} frame ${f} channel ${ch}: ${mine} ${row[ch + 1]}`);
      }
    }
  }
  const tone = new Float64Array(8000).map((_, i) => Math.sin(2 * Math.PI * 1500 * i / fs));
  const c = erb.cochleagram(tone, fs, { count: 24, low: 100, high: 6000 });
  const mean = Array.from({ length: 24 }, (_, ch) => c.values.subarray(ch * c.frames, (ch + 1) * c.frames)
    .reduce((a, v) => a + v, 0));
  const loudest = mean.indexOf(Math.max(...mean));
  const nearest = Array.from(c.centresHz).reduce((best, v, i, all) =>
    Math.abs(v - 1500) < Math.abs(all[best] - 1500) ? i : best, 0);
  assert.equal(loudest, nearest);
});

test('the Filterbank and cochleagram refuse what cannot be, in the library\'s words', async () => {
  await erb.load();
  assert.throws(() => new erb.Filterbank({ fs: 16000, high: 9000 }),
    { name: 'RangeError', message: /^the channel at [0-9.]+ Hz: .* \(the highest channel that can be made is at 7999.9995 Hz\)$/ });
  assert.throws(() => new erb.Filterbank({ fs: -1 }), { name: 'RangeError', message: /fs must be a sample rate/ });
  assert.throws(() => new erb.Filterbank({ fs: 16000, channels: 3 }), { name: 'TypeError', message: /no option "channels"/ });
  assert.throws(() => new erb.Filterbank({ fs: 16000, count: 2.5 }), { name: 'TypeError' });
  assert.throws(() => new erb.Filterbank({ fs: 16000 }).process([1, 2, 3]),
    { name: 'TypeError', message: /Float32Array or a Float64Array/ });
  assert.throws(() => erb.Filterbank.fromSos([[[1, 0, 0, 1, -2, 1.5]]], 16000), { name: 'RangeError', message: /^channel 0: / });
  assert.throws(() => erb.cochleagram(new Float32Array(10), 16000, { measure: 'loud' }), { name: 'RangeError', message: /measure must be one of power, rms, db, envelope/ });
  assert.throws(() => erb.cochleagram(new Float32Array(10), 16000, { window: 1e-9 }),
    { name: 'RangeError', message: 'a window of 0 samples: it is 1 to 16777216' });
  const none = erb.cochleagram(new Float32Array(100), 16000);
  assert.equal(none.frames, 0);
  assert.equal(none.channels, 64);
});

test('any sections, of every count, are the recurrence written out plainly, to the bit', async () => {
  await erb.load();
  // y = b0 v + s1, s1 = (b1 v - a1 y) + s2, s2 = b2 v - a2 y, section after section (a0 = 1); for
  // a group of four channels of all-pole sections alone y = (b0 v + s2) - a1 y1, s2 = -a2 y1, the
  // gains' product in the first: the first four channels here are of the first form, the fifth
  // and sixth of the second
  const resonator = (hz, r, zeros) => {
    const a1 = -2 * r * Math.cos(2 * Math.PI * hz / 16000);
    return zeros ? [0.1, 0, -0.1, 1, a1, r * r] : [0.05, 0, 0, 1, a1, r * r];
  };
  const channels = [
    [resonator(300, 0.99, true)],
    [resonator(700, 0.98, true), resonator(800, 0.97, false), resonator(900, 0.96, true)],
    Array.from({ length: 9 }, (_, k) => resonator(1500 + 10 * k, 0.97, k % 2 === 0)),
    Array.from({ length: 10 }, (_, k) => resonator(2500 + 10 * k, 0.95, false)),
    Array.from({ length: 3 }, (_, k) => resonator(4000 + 10 * k, 0.9, false)),
    Array.from({ length: 10 }, (_, k) => resonator(5000 + 10 * k, 0.9, false)),
  ];
  const x = noise(777);
  const bank = erb.Filterbank.fromSos(channels, 16000);
  const y = bank.process(x);
  const plain = new Float64Array(channels.length * x.length);
  channels.forEach((sos, c) => {
    const group = channels.slice(c - (c % 4), c - (c % 4) + 4);
    const allPole = group.every((g) => g.every((s) => s[1] === 0 && s[2] === 0));
    const gain = sos.reduce((g, s) => g * s[0], 1);
    const z = sos.map(() => [0, 0]);
    for (let t = 0; t < x.length; ++t) {
      let v = x[t];
      sos.forEach(([b0, b1, b2, , a1, a2], k) => {
        let out;
        if (allPole) {
          out = ((k === 0 ? gain * v : v) + z[k][1]) + (-a1) * z[k][0];
          z[k][1] = (-a2) * z[k][0];
          z[k][0] = out;
        } else {
          out = b0 * v + z[k][0];
          z[k][0] = (b1 * v + (-a1) * out) + z[k][1];
          z[k][1] = b2 * v + (-a2) * out;
        }
        v = out;
      });
      plain[c * x.length + t] = v;
    }
  });
  sameBits(y, plain, 'the plain recurrence');
  bank.free();
});
