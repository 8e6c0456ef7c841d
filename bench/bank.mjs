// The filterbank in JavaScript: the npm package's Filterbank (the library in WebAssembly) against
// the native library (bench-bank) and against a plain JavaScript loop of the same sections
// (transposed direct form II, section after section, channel after channel), in nanoseconds a
// sample a channel: 64 channels of order 4, S seconds of noise at 44.1 kHz, the median of R runs.
//
//   node bench/bank.mjs BUILD BUILD-WEB [--rounds R] [--seconds S]
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';

const [build, web, ...rest] = process.argv.slice(2);
if (!build || !web) {
  console.error('usage: node bench/bank.mjs BUILD BUILD-WEB [--rounds R] [--seconds S]');
  process.exit(2);
}
const option = (name, otherwise) => {
  const at = rest.indexOf(name);
  return at >= 0 ? Number(rest[at + 1]) : otherwise;
};
const rounds = option('--rounds', 5);
const seconds = option('--seconds', 2);
const require = createRequire(import.meta.url);
const erb = require(path.resolve(web, 'npm', 'bandcalc-erb', 'index.js'));
await erb.load();

const fs = 44100;
const channels = 64;
const n = Math.round(seconds * fs);
const x = new Float64Array(n);
for (let i = 0, s = 1; i < n; ++i) {
  s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
  x[i] = (s >>> 8) / 16777216 - 0.5;
}
const median = (f) => {
  const times = [];
  for (let r = 0; r < rounds; ++r) {
    const start = process.hrtime.bigint();
    f();
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
};
const perSample = (t) => (t / (n * channels)) * 1e9;

const bank = new erb.Filterbank({ fs, low: 50, high: 0.45 * fs, count: channels });
const rows = new Float64Array(channels * n); // filled in place, as the loop below fills its own
const wasm = perSample(median(() => bank.process(x, rows)));
// the same sections, in a loop as a JavaScript programmer writes it
const sos = Array.from(bank.centresHz, (fc) => erb.gammatone(fc, fs));
bank.free();
const out = new Float64Array(channels * n);
const loop = perSample(median(() => {
  for (let c = 0; c < channels; ++c) {
    const row = out.subarray(c * n, (c + 1) * n);
    row.set(x);
    for (const [b0, b1, b2, a0, a1, a2] of sos[c]) {
      const g = b0 / a0, c1 = b1 / a0, c2 = b2 / a0, d1 = a1 / a0, d2 = a2 / a0;
      let s1 = 0, s2 = 0;
      for (let i = 0; i < n; ++i) {
        const v = row[i];
        const y = g * v + s1;
        s1 = c1 * v - d1 * y + s2;
        s2 = c2 * v - d2 * y;
        row[i] = y;
      }
    }
  }
}));
const native = Number(execFileSync(path.join(build, 'bench', 'bench-bank'),
  ['--rounds', String(rounds), '--seconds', String(seconds)]).toString()
  .split('\n').find((l) => l.startsWith('designs '))?.split(' ')[1]);

console.log(`  the native bank (bench-bank)            ${native.toFixed(2)} ns a sample a channel`);
console.log(`  Filterbank.process, WebAssembly SIMD    ${wasm.toFixed(2)} ns`);
console.log(`  a JavaScript loop of the same sections  ${loop.toFixed(2)} ns`);
console.log(`goal: WebAssembly / native ${(wasm / native).toFixed(2)} (at most 2.5), ` +
  `JavaScript loop / WebAssembly ${(loop / wasm).toFixed(2)} (at least 5)`);
