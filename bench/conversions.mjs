// The npm package's single-field calls (erbNumber, erbWidth) on a Float64Array and a Float32Array
// of N frequencies, 20 Hz to 20 kHz log-uniform, against a plain JavaScript loop of the same
// profile's formula into a new Float64Array, in nanoseconds a value: the least of three calls in
// a row, the median of R rounds, the calls in turns.
//
//   node bench/conversions.mjs BUILD-WEB [--values N] [--rounds R]
import { createRequire } from 'node:module';
import path from 'node:path';

const [web, ...rest] = process.argv.slice(2);
if (!web) {
  console.error('usage: node bench/conversions.mjs BUILD-WEB [--values N] [--rounds R]');
  process.exit(2);
}
const option = (name, otherwise) => {
  const at = rest.indexOf(name);
  return at >= 0 ? Number(rest[at + 1]) : otherwise;
};
const n = option('--values', 1000000);
const rounds = option('--rounds', 5);
const require = createRequire(import.meta.url);
const erb = require(path.resolve(web, 'npm', 'bandcalc-erb', 'index.js'));
await erb.load();

const f64 = new Float64Array(n);
for (let i = 0, s = 12345; i < n; ++i) {
  s = (s * 1103515245 + 12345) % 2147483648;
  f64[i] = Math.exp(Math.log(20) + (s / 2147483648) * Math.log(1000));
}
const f32 = Float32Array.from(f64);

// The formulas as a user would write them, a loop over the values.
const linear = (a, b, K, log10, r) => [
  (f) => {
    const out = new Float64Array(f.length);
    for (let i = 0; i < f.length; ++i) out[i] = K * (log10 ? Math.log10(1 + r * f[i]) : Math.log1p(r * f[i]));
    return out;
  },
  (f) => {
    const out = new Float64Array(f.length);
    for (let i = 0; i < f.length; ++i) out[i] = a + b * f[i];
    return out;
  },
];
const formulas = {
  'glasberg-moore-1990': linear(24.7, 0.107939, 21.4, true, 4.37e-3),
  slaney: linear(24.7, 1 / 9.26449, 9.26449, false, 1 / 228.832903),
  'moore-glasberg-1983': [
    (f) => {
      const out = new Float64Array(f.length);
      for (let i = 0; i < f.length; ++i) out[i] = 11.17 * Math.log((f[i] + 312) / (f[i] + 14675)) + 43;
      return out;
    },
    (f) => {
      const out = new Float64Array(f.length);
      for (let i = 0; i < f.length; ++i) out[i] = 28.52 + f[i] * (0.09339 + 6.23e-6 * f[i]);
      return out;
    },
  ],
};

const timed = (call) => {
  const start = process.hrtime.bigint();
  call();
  return Number(process.hrtime.bigint() - start);
};
const median = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)];

console.log(`ns a value over ${n} frequencies, 20 Hz to 20 kHz; ratio to a JavaScript loop of the formula`);
console.log('profile              field       Float32Array Float64Array  formula  f32/fm  f64/fm');
for (const [profile, [number, width]] of Object.entries(formulas)) {
  for (const [field, formula] of [['erbNumber', number], ['erbWidth', width]]) {
    const ours = erb[field];
    const calls = {
      f32: () => ours(f32, { profile }),
      f64: () => ours(f64, { profile }),
      formula: () => formula(f64),
    };
    const t = { f32: [], f64: [], formula: [] };
    for (let r = 0; r < rounds; ++r) {
      for (const [name, call] of Object.entries(calls)) {
        t[name].push(Math.min(timed(call), timed(call), timed(call)) / n);
      }
    }
    const m = Object.fromEntries(Object.entries(t).map(([k, v]) => [k, median(v)]));
    console.log(`${profile.padEnd(20)} ${field.padEnd(11)} ${m.f32.toFixed(2).padStart(12)} `
      + `${m.f64.toFixed(2).padStart(12)} ${m.formula.toFixed(2).padStart(8)} `
      + `${(m.f32 / m.formula).toFixed(2).padStart(7)} ${(m.f64 / m.formula).toFixed(2).padStart(7)}`);
  }
}
