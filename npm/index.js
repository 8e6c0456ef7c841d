// The ERB-scale conversions for JavaScript: the conversions library compiled to WebAssembly
// (bandcalc-erb-module.js, the WebAssembly inside it), called through its C interface. Every
// rule (the scale's limits, the profiles, the spacings, the messages) is the library's; this file
// only moves numbers in and out of the module's memory and turns its statuses into errors.
//
// CommonJS for Node and bundlers; loaded by a <script> after bandcalc-erb-module.js it defines
// the global bandcalcErb instead.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) {
    module.exports = factory(require('./bandcalc-erb-module.js'));
  } else {
    root.bandcalcErb = factory(root.createBandcalcErbModule);
    // for a worker of the page's, made from the text of the module and of this factory
    root.bandcalcErbFactory = factory;
  }
}(typeof self !== 'undefined' ? self : this, function (createModule) {
  'use strict';

  const version = '@PROJECT_VERSION@';
  // The library's status numbers, as it names them (set by load()).
  let OK = null;
  let TOO_FEW_ROWS = null;
  let NO_MEMORY = null;
  const KINDS = Object.freeze(['frequency', 'erbNumber', 'erbWidth']);
  // The record's fields, as the library lays them out: five floats a row.
  const ROW_FLOATS = 5;
  const FIELD = { frequencyHz: 0, erbNumber: 2, erbWidthHz: 3, p: 4 };
  // Values go through the module's memory this many at a time, so that its memory stays small
  // whatever the size of the array.
  const CHUNK = 65536;

  const PROFILES = {};
  let m = null;
  let loading = null;

  function load() {
    if (loading === null) {
      loading = Promise.resolve(createModule()).then((loaded) => {
        m = loaded;
        const statusNamed = (name) => m.ccall('bandcalc_erb_status_named', 'number', ['string'], [name]);
        OK = statusNamed('OK');
        TOO_FEW_ROWS = statusNamed('TOO_FEW_ROWS');
        NO_MEMORY = statusNamed('NO_MEMORY');
        for (let i = 0; ; ++i) {
          const name = m.ccall('bandcalc_erb_profile_name', 'string', ['number'], [i]);
          if (!name) {
            break;
          }
          PROFILES[name] = Object.freeze({
            name,
            formulas: m.ccall('bandcalc_erb_profile_formulas', 'string', ['number'], [i]),
            source: m.ccall('bandcalc_erb_profile_source', 'string', ['number'], [i]),
          });
        }
        Object.freeze(PROFILES);
        const loadedVersion = m.ccall('bandcalc_erb_version', 'string', [], []);
        if (loadedVersion !== version) {
          throw new Error(`bandcalc-erb ${version} found the library ${loadedVersion} in its module`);
        }
        return api;
      });
    }
    return loading;
  }

  function loaded() {
    if (m === null) {
      throw new Error('bandcalc-erb is not loaded yet: await load() first');
    }
    return m;
  }

  function statusText(status) {
    return m.ccall('bandcalc_erb_status_text', 'string', ['number'], [status]);
  }


  // The error of a status that is not OK, with reason: a RangeError, or for the memory the
  // library could not have, an Error whose code is 'ENOMEM'.
  function failure(status, reason) {
    if (status === NO_MEMORY) {
      const e = new Error(reason);
      e.code = 'ENOMEM';
      return e;
    }
    return new RangeError(reason);
  }

  function checked(status) {
    if (status !== OK) {
      throw failure(status, statusText(status));
    }
  }

  const OPTIONS = ['kind', 'profile', 'invalid'];

  // The options object's values, each checked; what is not given takes its default.
  function options(given, allowed) {
    if (given === undefined || given === null) {
      given = {};
    }
    if (typeof given !== 'object') {
      throw new TypeError(`the options must be an object, not ${typeof given}`);
    }
    for (const key of Object.keys(given)) {
      if (!allowed.includes(key)) {
        throw new TypeError(`no option "${key}" (the options: ${allowed.join(', ')})`);
      }
    }
    const profileName = given.profile === undefined ? 'bandcalc' : given.profile;
    if (typeof profileName !== 'string') {
      throw new TypeError(`profile must be a name, not ${typeof profileName}`);
    }
    // (a NUL would end the name the library reads: "ltfat\u0000x" is no profile)
    const profile = profileName.includes('\u0000') ? -1
      : m.ccall('bandcalc_erb_profile_named', 'number', ['string'], [profileName]);
    if (profile < 0) {
      throw new RangeError(`profile must be one of ${Object.keys(PROFILES).join(', ')}, ` +
        `not ${JSON.stringify(profileName)}`);
    }
    const kindName = given.kind === undefined ? 'frequency' : given.kind;
    const kind = KINDS.indexOf(kindName);
    if (kind < 0) {
      throw new RangeError(`kind must be one of ${KINDS.join(', ')}, not ${JSON.stringify(kindName)}`);
    }
    const invalid = given.invalid === undefined ? 'raise' : given.invalid;
    if (invalid !== 'raise' && invalid !== 'nan') {
      throw new RangeError(`invalid must be 'raise' or 'nan', not ${JSON.stringify(invalid)}`);
    }
    return { profile, kind, invalid };
  }

  function number(x, what) {
    if (typeof x !== 'number') {
      throw new TypeError(`${what} must be a number, not ${typeof x}`);
    }
    return x;
  }

  // The values as the library's input: a Float32Array as it is (single precision), any other
  // array-like or iterable of numbers as a Float64Array (double precision: a JavaScript number
  // is a double).
  function floats(values) {
    if (values instanceof Float32Array || values instanceof Float64Array) {
      return values;
    }
    if (ArrayBuffer.isView(values) && !(values instanceof DataView)
        && !(values instanceof BigInt64Array) && !(values instanceof BigUint64Array)) {
      return Float64Array.from(values);
    }
    if (values === null || typeof values !== 'object' || typeof values[Symbol.iterator] !== 'function') {
      throw new TypeError('the values must be an array of numbers or a typed array');
    }
    const list = Array.isArray(values) ? values : Array.from(values);
    list.forEach((x, i) => number(x, `values[${i}]`));
    return Float64Array.from(list);
  }

  // The library's text for the value x given off the profile's scale, after where ("index 3",
  // or nothing): 'out of range: "V" (reason)', V the shortest text of the double given.
  function refusal(where, x, kind, profile, wide) {
    const text = m._malloc(320);
    try {
      m.ccall(wide ? 'bandcalc_erb_profile_refusal64' : 'bandcalc_erb_profile_refusal', 'number',
        ['number', 'string', 'number', 'number', 'number', 'number'],
        [profile, where, Number(x), kind, text, 320]);
      return new RangeError(m.UTF8ToString(text));
    } finally {
      m._free(text);
    }
  }

  // Converts typed (a Float32Array or Float64Array of the values given) chunk by chunk:
  // call(input, output, n, firstOff) converts n values into the module's memory, take(output,
  // done, n) copies them out, both in typed's precision. With invalid 'raise', the first value
  // off the scale is a RangeError naming its index (none for a single number), the value as given
  // and why.
  function convert(given, typed, o, rowFloats, call, take) {
    const scalar = typeof given === 'number';
    const indexed = scalar || Array.isArray(given) || ArrayBuffer.isView(given);
    const wide = typed instanceof Float64Array;
    const bytes = wide ? 8 : 4;
    const chunk = Math.min(CHUNK, Math.max(typed.length, 1));
    const input = m._malloc(chunk * bytes);
    const output = m._malloc(chunk * rowFloats * bytes);
    const firstOff = m._malloc(4);
    if (input === 0 || output === 0 || firstOff === 0) {
      m._free(input);
      m._free(output);
      m._free(firstOff);
      throw new RangeError('the module has no memory left for the values');
    }
    try {
      for (let done = 0; done < typed.length; done += chunk) {
        const n = Math.min(chunk, typed.length - done);
        const heap = wide ? m.HEAPF64 : m.HEAPF32;
        heap.set(typed.subarray(done, done + n), input / bytes);
        call(input, output, n, firstOff);
        const first = m.HEAPU32[firstOff / 4];
        if (first < n && o.invalid === 'raise') {
          const i = done + first;
          throw refusal(scalar ? '' : `index ${i}`, scalar ? given : (indexed ? given[i] : typed[i]),
            o.kind, o.profile, wide);
        }
        const rows = wide ? m.HEAPF64 : m.HEAPF32;
        take(rows.subarray(output / bytes, output / bytes + n * rowFloats), done, n);
      }
    } finally {
      m._free(firstOff);
      m._free(output);
      m._free(input);
    }
  }

  function fromValues(kindName, values, given) {
    loaded();
    const o = options(given, ['profile', 'invalid']);
    o.kind = KINDS.indexOf(kindName);
    const typed = floats(values);
    const n = typed.length;
    const Type = typed instanceof Float64Array ? Float64Array : Float32Array;
    const out = {
      frequencyHz: new Type(n), p: new Type(n), erbWidthHz: new Type(n), erbNumber: new Type(n),
    };
    convert(values, typed, o, ROW_FLOATS, (input, output, count, firstOff) => {
      m.ccall(Type === Float64Array ? 'bandcalc_erb_profile_values_on_scale64'
        : 'bandcalc_erb_profile_values_on_scale', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number'],
        [o.profile, o.kind, input, output, count, firstOff]);
    }, (rows, done, count) => unpack(rows, out, done, count));
    return out;
  }

  function unpack(rows, out, done, count) {
    for (let i = 0; i < count; ++i) {
      const at = i * ROW_FLOATS;
      out.frequencyHz[done + i] = rows[at + FIELD.frequencyHz];
      out.p[done + i] = rows[at + FIELD.p];
      out.erbWidthHz[done + i] = rows[at + FIELD.erbWidthHz];
      out.erbNumber[done + i] = rows[at + FIELD.erbNumber];
    }
  }

  // One field of the conversions of x: a number (the correctly rounded double) for a number, a
  // Float32Array for a Float32Array, a Float64Array for any other array.
  function plain(kindName, field, x, given) {
    loaded();
    const o = options(given, ['profile', 'invalid']);
    o.kind = KINDS.indexOf(kindName);
    const scalar = typeof x === 'number';
    const typed = scalar ? Float64Array.of(x) : floats(x);
    const out = new (typed instanceof Float64Array ? Float64Array : Float32Array)(typed.length);
    convert(x, typed, o, 1, (input, output, count, firstOff) => {
      m.ccall(out instanceof Float64Array ? 'bandcalc_erb_profile_field_on_scale64'
        : 'bandcalc_erb_profile_field_on_scale', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number', 'number'],
        [o.profile, o.kind, field, input, output, count, firstOff]);
    }, (values, done) => out.set(values, done));
    return scalar ? out[0] : out;
  }

  // The rows that fill(first, n, rows) makes (rows first to first + n - 1 of a spacing of count
  // rows, at rows in the module's memory), as fromFrequencies gives them.
  function spaced(count, fill) {
    const out = {
      frequencyHz: new Float32Array(count), p: new Float32Array(count),
      erbWidthHz: new Float32Array(count), erbNumber: new Float32Array(count),
    };
    const chunk = Math.min(CHUNK, Math.max(count, 1));
    const rows = m._malloc(chunk * ROW_FLOATS * 4);
    if (rows === 0) {
      throw new RangeError('the module has no memory left for the rows');
    }
    try {
      for (let done = 0; done < count; done += chunk) {
        const n = Math.min(chunk, count - done);
        checked(fill(done, n, rows));
        unpack(m.HEAPF32.subarray(rows / 4, rows / 4 + n * ROW_FLOATS), out, done, n);
      }
    } finally {
      m._free(rows);
    }
    return out;
  }

  function space(low, high, count, given) {
    loaded();
    const o = options(given, ['kind', 'profile']);
    number(low, 'low');
    number(high, 'high');
    if (!Number.isInteger(count)) {
      throw new TypeError(`count must be an integer, not ${count}`);
    }
    // the library's rule decides the count; one beyond a size_t goes as 0, which it refuses
    const n = count >= 0 && count <= 0xffffffff ? count : 0;
    const fill = (first, many, rows) => m.ccall('bandcalc_erb_profile_space_by_count_from',
      'number', ['number', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
      [o.profile, o.kind, low, high, n, first, many, rows]);
    checked(fill(0, 0, 0));
    return spaced(n, fill);
  }

  function spaceByStep(low, high, step, given) {
    loaded();
    const o = options(given, ['kind', 'profile']);
    number(low, 'low');
    number(high, 'high');
    number(step, 'step');
    const size = m._malloc(4);
    let count = 0;
    try {
      checked(m.ccall('bandcalc_erb_profile_step_rows', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number'],
        [o.profile, o.kind, low, high, step, size]));
      count = m.HEAPU32[size / 4];
    } finally {
      m._free(size);
    }
    return spaced(count, (first, n, rows) => m.ccall('bandcalc_erb_profile_space_by_step_from',
      'number', ['number', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
      [o.profile, o.kind, low, high, step, first, n, rows]));
  }

  // ERB bands over the bins of a spectrum: the library's plan, laid out as its C record on the
  // module's 32-bit memory (int profile, double sample rate, size_t nfft, float low and high,
  // size_t count, float step), and its band record (float low and high, the centre's five floats,
  // size_t first and last bin).
  const PLAN_BYTES = 40;
  const BAND_BYTES = 36;
  const SHAPES = ['rectangular', 'triangular'];
  const NORMALIZATIONS = ['none', 'sum', 'area'];
  // What bandInverse spreads over the bins: band values (the pseudo-inverse), or gains.
  const WAYS = ['values', 'gains'];

  // The library's reason for a plan's status (in the module's memory at plan), or its status text.
  function bandReason(plan, status) {
    const text = m._malloc(256);
    m.ccall('bandcalc_erb_band_reason', 'number', ['number', 'number', 'number', 'number'],
      [plan, status, text, 256]);
    const reason = m.UTF8ToString(text);
    m._free(text);
    return reason || statusText(status);
  }

  function withPlan(fs, nfft, given, allowed, call) {
    loaded();
    const o = options(given, allowed);
    const g = given || {};
    number(fs, 'fs');
    if (!Number.isInteger(nfft) || nfft < 0) {
      throw new TypeError(`nfft must be a whole number, not ${nfft}`);
    }
    if ((g.count === undefined) === (g.step === undefined)) {
      throw new TypeError('give one of the options count and step');
    }
    if (g.count !== undefined && (!Number.isInteger(g.count) || g.count < 0)) {
      throw new TypeError(`count must be a whole number, not ${g.count}`);
    }
    const at = m._malloc(PLAN_BYTES + 16);
    try {
      // The library's plan (0 Hz to fs / 2), then the ends and the step given.
      m.ccall('web_band_plan', null, ['number', 'number', 'number', 'number', 'number'],
        [at, o.profile, fs, Math.min(nfft, 0xffffffff),
          g.count === undefined ? 0 : Math.min(g.count, 0xffffffff)]);
      const view = new DataView(m.HEAPU8.buffer, at, PLAN_BYTES);
      if (g.low !== undefined) {
        view.setFloat32(20, number(g.low, 'low'), true);
      }
      if (g.high !== undefined) {
        view.setFloat32(24, number(g.high, 'high'), true);
      }
      if (g.step !== undefined) {
        view.setFloat32(32, number(g.step, 'step'), true);
      }
      const sizes = at + PLAN_BYTES;
      const status = m.ccall('bandcalc_erb_band_sizes', 'number',
        ['number', 'number', 'number', 'number', 'number'], [at, sizes, sizes + 4, 0, 0]);
      if (status !== OK) {
        throw failure(status, bandReason(at, status));
      }
      return call(at, m.HEAPU32[sizes / 4], m.HEAPU32[sizes / 4 + 1], g);
    } finally {
      m._free(at);
    }
  }

  const BAND_OPTIONS = ['count', 'low', 'high', 'step', 'profile'];

  function bands(fs, nfft, given) {
    return withPlan(fs, nfft, given, BAND_OPTIONS, (plan, n) => {
      const at = m._malloc(Math.max(n, 1) * BAND_BYTES);
      try {
        checked(m.ccall('bandcalc_erb_bands', 'number', ['number', 'number', 'number'], [plan, at, n]));
        const view = new DataView(m.HEAPU8.buffer, at, n * BAND_BYTES);
        const out = {
          band: new Uint32Array(n), lowHz: new Float32Array(n), centreHz: new Float32Array(n),
          highHz: new Float32Array(n), firstBin: new Uint32Array(n), lastBin: new Uint32Array(n),
          p: new Float32Array(n), erbWidthHz: new Float32Array(n), erbNumber: new Float32Array(n),
        };
        for (let i = 0; i < n; ++i) {
          const b = i * BAND_BYTES;
          out.band[i] = i;
          out.lowHz[i] = view.getFloat32(b, true);
          out.highHz[i] = view.getFloat32(b + 4, true);
          out.centreHz[i] = view.getFloat32(b + 8 + 4 * FIELD.frequencyHz, true);
          out.erbNumber[i] = view.getFloat32(b + 8 + 4 * FIELD.erbNumber, true);
          out.erbWidthHz[i] = view.getFloat32(b + 8 + 4 * FIELD.erbWidthHz, true);
          out.p[i] = view.getFloat32(b + 8 + 4 * FIELD.p, true);
          out.firstBin[i] = view.getUint32(b + 28, true);
          out.lastBin[i] = view.getUint32(b + 32, true);
        }
        return out;
      } finally {
        m._free(at);
      }
    });
  }

  function matrix(name, transposed, fs, nfft, given) {
    const allowed = BAND_OPTIONS.concat(transposed ? ['shape', 'normalize', 'way'] : ['shape', 'normalize']);
    return withPlan(fs, nfft, given, allowed, (plan, n, bins, g) => {
      const shape = SHAPES.indexOf(g.shape === undefined ? 'triangular' : g.shape);
      const normalize = NORMALIZATIONS.indexOf(g.normalize === undefined ? 'none' : g.normalize);
      const way = WAYS.indexOf(g.way === undefined ? 'values' : g.way);
      if (way < 0) {
        throw new RangeError(`way must be one of ${WAYS.join(', ')}, not ${JSON.stringify(g.way)}`);
      }
      if (shape < 0) {
        throw new RangeError(`shape must be one of ${SHAPES.join(', ')}, not ${JSON.stringify(g.shape)}`);
      }
      if (normalize < 0) {
        throw new RangeError(`normalize must be one of ${NORMALIZATIONS.join(', ')}, ` +
          `not ${JSON.stringify(g.normalize)}`);
      }
      const size = n * bins;
      const at = m._malloc(Math.max(size, 1) * 4);
      if (at === 0) {
        throw new RangeError('the module has no memory left for the matrix');
      }
      try {
        const status = way === 1
          ? m.ccall('bandcalc_erb_band_gains', 'number', ['number', 'number', 'number', 'number'],
            [plan, shape, at, size])
          : m.ccall(name, 'number', ['number', 'number', 'number', 'number', 'number'],
            [plan, shape, normalize, at, size]);
        if (status !== OK) {
          throw failure(status, bandReason(plan, status));
        }
        return {
          rows: transposed ? bins : n, columns: transposed ? n : bins,
          data: m.HEAPF32.slice(at / 4, at / 4 + size),
        };
      } finally {
        m._free(at);
      }
    });
  }

  // Filters: sections as the library's record of six doubles (scipy's sos rows), and its
  // record of what a filter has (four doubles, an int, a double: 48 bytes with its padding).
  const SECTION_DOUBLES = 6;
  const FILTER_ERB_BYTES = 48;

  // The library's reason for a filter call's status; measured (in the module's memory, or 0) is
  // what the call gave, an unstable filter's pole radius among it.
  function filterReason(status, measured) {
    const text = m._malloc(192);
    m.ccall('bandcalc_erb_filter_reason', 'number', ['number', 'number', 'number', 'number'],
      [status, measured || 0, text, 192]);
    const reason = m.UTF8ToString(text);
    m._free(text);
    return reason;
  }

  function gammatone(fc, fs, given) {
    loaded();
    const o = options(given, ['order', 'profile']);
    const g = given || {};
    number(fc, 'fc');
    number(fs, 'fs');
    const order = g.order === undefined ? 4 : g.order;
    if (!Number.isInteger(order)) {
      throw new TypeError(`order must be a whole number, not ${order}`);
    }
    // beyond an int: 0, which the library refuses as it refuses any order out of its range
    const n = Math.abs(order) <= 0x7fffffff ? order : 0;
    const design = (at, room) => m.ccall('bandcalc_erb_gammatone', 'number',
      ['number', 'number', 'number', 'number', 'number', 'number'], [o.profile, fc, fs, n, at, room]);
    // The library's checks first, with no room (they come before its want of room).
    let status = design(0, 0);
    if (status !== TOO_FEW_ROWS) {
      throw failure(status, filterReason(status));
    }
    const at = m._malloc(n * SECTION_DOUBLES * 8);
    try {
      status = design(at, n);
      if (status !== OK) {
        throw failure(status, filterReason(status));
      }
      const flat = m.HEAPF64.slice(at / 8, at / 8 + order * SECTION_DOUBLES);
      return Array.from({ length: order }, (_, i) => Array.from(flat.subarray(i * 6, i * 6 + 6)));
    } finally {
      m._free(at);
    }
  }

  function doubles(values, what) {
    const list = ArrayBuffer.isView(values) ? Array.from(values) : values;
    if (!Array.isArray(list) || !list.every((x) => typeof x === 'number')) {
      throw new TypeError(`${what} must be an array of numbers`);
    }
    return Float64Array.from(list);
  }

  function filterErb(filter, fs) {
    loaded();
    number(fs, 'fs');
    if (filter === null || typeof filter !== 'object') {
      throw new TypeError('the filter must be { sos }, { b, a } or { fir }');
    }
    const forms = ['sos', 'b', 'fir'].filter((k) => filter[k] !== undefined);
    if (forms.length !== 1 || (filter.b === undefined) !== (filter.a === undefined)) {
      throw new TypeError('the filter must be { sos }, { b, a } or { fir }');
    }
    const arrays = [];
    let call;
    if (forms[0] === 'sos') {
      const row = (r) => (Array.isArray(r) || ArrayBuffer.isView(r)) && r.length === 6;
      if (!Array.isArray(filter.sos) || !filter.sos.every(row)) {
        throw new TypeError('sos must be rows of six: b0 b1 b2 a0 a1 a2');
      }
      arrays.push(doubles(filter.sos.flatMap((r) => Array.from(r)), 'sos'));
      call = (p, out) => m.ccall('bandcalc_erb_sections_erb', 'number',
        ['number', 'number', 'number', 'number'], [p[0], filter.sos.length, fs, out]);
    } else if (forms[0] === 'b') {
      arrays.push(doubles(filter.b, 'b'), doubles(filter.a, 'a'));
      call = (p, out) => m.ccall('bandcalc_erb_transfer_erb', 'number',
        ['number', 'number', 'number', 'number', 'number', 'number'],
        [p[0], arrays[0].length, p[1], arrays[1].length, fs, out]);
    } else {
      arrays.push(doubles(filter.fir, 'fir'));
      call = (p, out) => m.ccall('bandcalc_erb_fir_erb', 'number',
        ['number', 'number', 'number', 'number'], [p[0], arrays[0].length, fs, out]);
    }
    const pointers = arrays.map((a) => {
      const at = m._malloc(Math.max(a.length, 1) * 8);
      m.HEAPF64.set(a, at / 8);
      return at;
    });
    const out = m._malloc(FILTER_ERB_BYTES);
    try {
      const status = call(pointers, out);
      if (status !== OK) {
        throw failure(status, filterReason(status, out));
      }
      const f = m.HEAPF64.subarray(out / 8, out / 8 + 6);
      return {
        erbHz: f[0], peakHz: f[1], peakGain: f[2], bandwidth3dbHz: f[3],
        stable: m.HEAPU32[out / 4 + 8] !== 0, poleRadius: f[5],
      };
    } finally {
      m._free(out);
      pointers.forEach((p) => m._free(p));
    }
  }


  // The filterbank: the library's bank, run in the module's memory a block at a time.

  const MEASURES = Object.freeze(['power', 'rms', 'db', 'envelope']);
  // Samples go through the module this many at a time: its memory is a block of each channel.
  const BLOCK = 4096;
  // A bank whose Filterbank was collected without free(): its memory back to the module.
  const banksLeft = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry((handle) => m._bandcalc_erb_bank_free(handle)) : null;

  // The library's cochleagram where its caller names nothing else, at sample rate fs.
  function defaultsOf(fs) {
    const out = m._malloc(8 * 8);
    try {
      m._web_cochleagram_defaults(fs, out);
      const d = m.HEAPF64.slice(out / 8, out / 8 + 8);
      return {
        low: d[0], high: d[1], count: d[2], order: d[3], window: d[4], hop: d[5],
        measure: MEASURES[d[6]], floorDb: d[7],
      };
    } finally {
      m._free(out);
    }
  }

  function given(o, allowed) {
    if (o === undefined || o === null) {
      return {};
    }
    if (typeof o !== 'object') {
      throw new TypeError(`the options must be an object, not ${typeof o}`);
    }
    for (const key of Object.keys(o)) {
      if (!allowed.includes(key)) {
        throw new TypeError(`no option "${key}" (the options: ${allowed.join(', ')})`);
      }
    }
    return o;
  }

  function sampleRate(fs) {
    if (typeof fs !== 'number' || !(fs > 0) || !Number.isFinite(fs)) {
      throw new RangeError(`fs must be a sample rate above 0 Hz, not ${fs}`);
    }
    return fs;
  }

  function whole(x, what) {
    if (!Number.isInteger(x) || x < 0 || x > 0xffffffff) {
      throw new TypeError(`${what} must be a whole number, not ${x}`);
    }
    return x;
  }

  // The bank of a design, or the library's reason for refusing it (which names the channel).
  function bankOf(d) {
    const slot = m._malloc(4);
    try {
      const status = m._bandcalc_erb_bank_new(slot, d.profile, d.kind, d.low, d.high, d.count,
        d.fs, d.order, d.analytic ? 1 : 0);
      if (status !== OK) {
        const text = m._malloc(320);
        try {
          m._bandcalc_erb_gammatone_bank_reason(d.profile, d.kind, d.low, d.high, d.count, d.fs,
            d.order, text, 320);
          const why = m.UTF8ToString(text);
          throw failure(status, why === '' ? statusText(status) : why);
        } finally {
          m._free(text);
        }
      }
      return m.HEAPU32[slot / 4];
    } finally {
      m._free(slot);
    }
  }

  function signalOf(x) {
    if (!(x instanceof Float32Array) && !(x instanceof Float64Array)) {
      throw new TypeError('the signal must be a Float32Array or a Float64Array');
    }
    return x;
  }

  const BANK_OPTIONS = ['fs', 'low', 'high', 'count', 'order', 'profile', 'kind', 'analytic'];

  // A bank of the caller's sections: channels, each an array of rows b0 b1 b2 a0 a1 a2 (as
  // gammatone() gives them), every channel measured and an unstable one refused.
  function bankOfSections(channels, fs) {
    if (!Array.isArray(channels) || channels.length === 0) {
      throw new TypeError('the channels must be an array of arrays of sections');
    }
    const rows = [];
    const counts = channels.map((sos, c) => {
      if (!Array.isArray(sos) || sos.length === 0) {
        throw new TypeError(`channel ${c} must be an array of sections`);
      }
      for (const row of sos) {
        if (!row || row.length !== 6 || !Array.from(row).every((x) => typeof x === 'number')) {
          throw new TypeError(`channel ${c}: a section is six numbers, b0 b1 b2 a0 a1 a2`);
        }
        rows.push(row);
      }
      return sos.length;
    });
    const sections = m._malloc(rows.length * 6 * 8);
    const sizes = m._malloc(counts.length * 4);
    const slot = m._malloc(4 * 2 + 8);
    try {
      rows.forEach((row, i) => m.HEAPF64.set(row, sections / 8 + 6 * i));
      m.HEAPU32.set(counts, sizes / 4);
      const status = m._bandcalc_erb_bank_from_sections(slot, sections, sizes, counts.length, fs,
        slot + 4, slot + 8);
      if (status !== OK) {
        throw failure(status, `channel ${m.HEAPU32[(slot + 4) / 4]}: ${statusText(status)}`);
      }
      return m.HEAPU32[slot / 4];
    } finally {
      m._free(slot);
      m._free(sizes);
      m._free(sections);
    }
  }

  class Filterbank {
    // The gammatones of count channels spaced evenly in ERB number from low to high (Hz, or the
    // kind's values), at sample rate fs, of order sections: the library's defaults (a
    // cochleagram's) for what is not given. analytic: the one-sided complex form.
    constructor(o) {
      loaded();
      const g = given(o, BANK_OPTIONS.concat(['_handle']));
      const fs = sampleRate(g.fs);
      if (g._handle !== undefined) { // fromSos's
        this._handle = g._handle;
        this.analytic = false;
      } else {
        const d = defaultsOf(fs);
        const p = options({ profile: g.profile, kind: g.kind }, ['profile', 'kind']);
        const design = {
          fs, profile: p.profile, kind: p.kind,
          low: number(g.low === undefined ? d.low : g.low, 'low'),
          high: number(g.high === undefined ? d.high : g.high, 'high'),
          count: whole(g.count === undefined ? d.count : g.count, 'count'),
          order: whole(g.order === undefined ? d.order : g.order, 'order'),
          analytic: Boolean(g.analytic),
        };
        this._handle = bankOf(design);
        this.analytic = design.analytic;
      }
      this.fs = fs;
      this.channels = m._bandcalc_erb_bank_channels(this._handle);
      const n = this.channels;
      this.centresHz = new Float64Array(n);
      this.erbWidthsHz = new Float64Array(n);
      this.peakGains = new Float64Array(n);
      this.groupDelaysS = new Float64Array(n);
      const figures = m._malloc(4 * 8);
      try {
        for (let c = 0; c < n; ++c) {
          m._bandcalc_erb_bank_channel(this._handle, c, figures);
          const f = m.HEAPF64.subarray(figures / 8, figures / 8 + 4);
          this.centresHz[c] = f[0];
          this.erbWidthsHz[c] = f[1];
          this.peakGains[c] = f[2];
          this.groupDelaysS[c] = f[3] / fs;
        }
      } finally {
        m._free(figures);
      }
      if (banksLeft !== null) {
        banksLeft.register(this, this._handle, this);
      }
    }

    _live() {
      if (this._handle === 0) {
        throw new Error('this Filterbank was freed');
      }
      return this._handle;
    }

    // The samples of x (a Float32Array or Float64Array) through every channel, the state carried
    // on from the call before: channels rows of x.length samples, one after the other, in x's type
    // (for an analytic bank each sample a (real, imaginary) pair: rows of 2 x.length). The
    // arithmetic is double whatever x is: the same bits however the signal is cut.
    // out, where given, is filled instead of a new array: of x's type and of that length.
    process(x, out) {
      const handle = this._live();
      signalOf(x);
      const single = x instanceof Float32Array;
      const bytes = single ? 4 : 8;
      const per = this.analytic ? 2 : 1;
      const n = x.length;
      const Type = single ? Float32Array : Float64Array;
      if (out === undefined) {
        out = new Type(this.channels * n * per);
      } else if (!(out instanceof Type) || out.length !== this.channels * n * per) {
        throw new TypeError(`out must be a ${Type.name} of ${this.channels * n * per} values`);
      }
      const block = Math.min(BLOCK, Math.max(n, 1));
      const input = m._malloc(block * bytes);
      const rows = m._malloc(this.channels * block * per * bytes);
      if (input === 0 || rows === 0) {
        m._free(input);
        m._free(rows);
        throw failure(NO_MEMORY, 'the module has no memory left for the band signals');
      }
      try {
        for (let done = 0; done < n; done += block) {
          const k = Math.min(block, n - done);
          const heap = single ? m.HEAPF32 : m.HEAPF64;
          heap.set(x.subarray(done, done + k), input / bytes);
          checked(single ? m._bandcalc_erb_bank_process_float(handle, input, k, rows, k * per)
            : m._bandcalc_erb_bank_process(handle, input, k, rows, k * per));
          const from = (single ? m.HEAPF32 : m.HEAPF64);
          for (let c = 0; c < this.channels; ++c) {
            const at = rows / bytes + c * k * per;
            out.set(from.subarray(at, at + k * per), (c * n + done) * per);
          }
        }
      } finally {
        m._free(rows);
        m._free(input);
      }
      return out;
    }

    // A bank of the caller's sections: channels an array of channels, each an array of rows
    // b0 b1 b2 a0 a1 a2, at sample rate fs; each channel's centre the frequency of its peak.
    static fromSos(channels, fs) {
      loaded();
      return new Filterbank({ fs: sampleRate(fs), _handle: bankOfSections(channels, fs) });
    }

    // The state back to silence.
    reset() {
      m._bandcalc_erb_bank_reset(this._live());
    }

    // The bank's memory back to the module; the Filterbank cannot be used after it.
    free() {
      if (this._handle !== 0) {
        if (banksLeft !== null) {
          banksLeft.unregister(this);
        }
        m._bandcalc_erb_bank_free(this._handle);
        this._handle = 0;
      }
    }
  }

  const COCHLEAGRAM_OPTIONS = ['low', 'high', 'count', 'order', 'profile', 'kind', 'window', 'hop',
    'measure', 'floorDb', 'progress'];

  // The cochleagram of signal (samples at fs Hz): per channel of Filterbank's bank the measure of
  // its band signal over frames of window seconds every hop seconds, frame f over samples
  // f hop to f hop + window - 1, so that N samples make 1 + floor((N - window) / hop) frames.
  // values: channels rows of frames values (Float64Array, row c from c * frames), centresHz,
  // timesS (each frame's start), windowSamples and hopSamples. The library's defaults for what is
  // not given; progress, where given, is called with the samples done and their count after each
  // block.
  function cochleagram(signal, fs, o) {
    loaded();
    signalOf(signal);
    const g = given(o, COCHLEAGRAM_OPTIONS);
    sampleRate(fs);
    const d = defaultsOf(fs);
    const measureName = g.measure === undefined ? d.measure : g.measure;
    const measure = MEASURES.indexOf(measureName);
    if (measure < 0) {
      throw new RangeError(`measure must be one of ${MEASURES.join(', ')}, not ${JSON.stringify(measureName)}`);
    }
    const seconds = (x, what) => number(x === undefined ? d[what] : x, what);
    const window = m._bandcalc_erb_samples_of(seconds(g.window, 'window'), fs);
    const hop = m._bandcalc_erb_samples_of(seconds(g.hop, 'hop'), fs);
    const floorDb = number(g.floorDb === undefined ? d.floorDb : g.floorDb, 'floorDb');
    const bank = new Filterbank({
      fs, low: g.low, high: g.high, count: g.count, order: g.order, profile: g.profile,
      kind: g.kind, analytic: measure === MEASURES.indexOf('envelope'),
    });
    const channels = bank.channels;
    const single = signal instanceof Float32Array;
    const bytes = single ? 4 : 8;
    const frames = m._bandcalc_erb_frame_count(signal.length, window, hop);
    const values = new Float64Array(channels * frames);
    const slot = m._malloc(4);
    let framer = 0;
    const block = Math.min(BLOCK, Math.max(signal.length, 1));
    const most = Math.floor(block / hop) + 1; // the frames a block completes at most
    const input = m._malloc(block * bytes);
    const out = m._malloc(most * channels * 8);
    try {
      if (slot === 0 || input === 0 || out === 0) {
        throw failure(NO_MEMORY, 'the module has no memory left for the frames');
      }
      const status = m._bandcalc_erb_framer_new(slot, bank._handle, window, hop, measure, floorDb);
      if (status !== OK) { // the library's reason: a window or hop of no samples, ...
        const text = m._malloc(192);
        try {
          m._bandcalc_erb_frames_reason(bank._handle, window, hop, measure, floorDb, text, 192);
          throw failure(status, m.UTF8ToString(text) || statusText(status));
        } finally {
          m._free(text);
        }
      }
      framer = m.HEAPU32[slot / 4];
      let made = 0;
      for (let done = 0; done < signal.length; done += block) {
        const k = Math.min(block, signal.length - done);
        (single ? m.HEAPF32 : m.HEAPF64).set(signal.subarray(done, done + k), input / bytes);
        checked(single
          ? m._bandcalc_erb_framer_process_float(framer, input, k, out, most * channels, slot)
          : m._bandcalc_erb_framer_process(framer, input, k, out, most * channels, slot));
        const got = m.HEAPU32[slot / 4];
        const rows = m.HEAPF64;
        for (let f = 0; f < got; ++f) {
          for (let c = 0; c < channels; ++c) {
            values[c * frames + made + f] = rows[out / 8 + f * channels + c];
          }
        }
        made += got;
        if (g.progress !== undefined) {
          g.progress(done + k, signal.length);
        }
      }
    } finally {
      if (framer !== 0) {
        m._bandcalc_erb_framer_free(framer);
      }
      m._free(out);
      m._free(input);
      m._free(slot);
      bank.free();
    }
    const timesS = new Float64Array(frames);
    for (let f = 0; f < frames; ++f) {
      timesS[f] = (f * hop) / fs;
    }
    return {
      values, channels, frames, centresHz: bank.centresHz, timesS, windowSamples: window,
      hopSamples: hop,
    };
  }

  const api = {
    load,
    version,
    PROFILES,
    KINDS,
    fromFrequencies: (values, o) => fromValues('frequency', values, o),
    fromErbNumbers: (values, o) => fromValues('erbNumber', values, o),
    fromErbWidths: (values, o) => fromValues('erbWidth', values, o),
    erbNumber: (hz, o) => plain('frequency', FIELD.erbNumber, hz, o),
    erbWidth: (hz, o) => plain('frequency', FIELD.erbWidthHz, hz, o),
    frequencyOfErbNumber: (n, o) => plain('erbNumber', FIELD.frequencyHz, n, o),
    frequencyOfErbWidth: (hz, o) => plain('erbWidth', FIELD.frequencyHz, hz, o),
    space,
    spaceByStep,
    bands,
    bandWeights: (fs, nfft, o) => matrix('bandcalc_erb_band_weights', false, fs, nfft, o),
    bandInverse: (fs, nfft, o) => matrix('bandcalc_erb_band_inverse', true, fs, nfft, o),
    gammatone,
    filterErb,
    Filterbank,
    cochleagram,
    MEASURES,
  };
  // The module itself, for the page of the calculator, whose own calls are in it too.
  Object.defineProperty(api, 'module', { get: loaded, enumerable: false });
  return api;
}));
