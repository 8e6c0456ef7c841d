// The page's module against the native library: the five fields of the conversions of a large
// sample of floats (every STEPth bit pattern, all of them non-finite ones too where the sample
// falls on them), in each direction and each profile, bit for bit; two not-a-numbers count as the
// same, whatever their payloads. Prints the counts; exits 1 on any difference.
//
//   node module-test.js BUILD-WEB/page/bandcalc-erb-module.js BUILD/tests/web-sample [STEP]
'use strict';

const { execFileSync } = require('child_process');
const path = require('path');

const [modulePath, samplePath, stepText] = process.argv.slice(2);
if (!modulePath || !samplePath) {
  console.error('usage: node module-test.js ERB-MODULE.JS WEB-SAMPLE [STEP]');
  process.exit(2);
}
const step = Number(stepText || 4099);
const first = 1;
const count = Math.floor(2 ** 32 / step);
const directions = ['frequencies', 'ERB numbers', 'ERB widths'];

function isNan(bits) {
  return (bits & 0x7f800000) === 0x7f800000 && (bits & 0x007fffff) !== 0;
}

require(path.resolve(modulePath))().then((m) => {
  const profiles = m.ccall('web_profiles', 'string', [], []).split('\n').slice(1)
    .filter((line) => line !== '').map((line) => line.split('\t')[0]);
  const chunk = 65536;
  const buffer = m._malloc(chunk * 5 * 4);
  let failed = false;
  profiles.forEach((profile, number) => {
  const native = execFileSync(path.resolve(samplePath),
    [String(first), String(step), String(count), String(number)], { maxBuffer: 64 * 1024 * 1024 });
  const nativeWords = new Uint32Array(native.buffer, native.byteOffset, native.length / 4);
  directions.forEach((direction, kind) => {
    const name = `${profile}, ${direction}`;
    let differences = 0;
    let nanPayloads = 0;
    for (let done = 0; done < count; done += chunk) {
      const n = Math.min(chunk, count - done);
      m.ccall('web_sample', null, ['number', 'number', 'number', 'number', 'number', 'number'],
        [number, kind, (first + done * step) >>> 0, step, n, buffer]);
      const words = m.HEAPU32.subarray(buffer / 4, buffer / 4 + n * 5);
      const offset = (kind * count + done) * 5;
      for (let i = 0; i < n * 5; ++i) {
        const a = words[i];
        const b = nativeWords[offset + i];
        if (a === b) {
          continue;
        }
        if (isNan(a) && isNan(b)) {
          ++nanPayloads;
          continue;
        }
        if (++differences <= 5) {
          const typed = ((first + (done + Math.floor(i / 5)) * step) >>> 0).toString(16);
          console.log(`${name}: 0x${typed} field ${i % 5}: module ${a.toString(16)}, native ${b.toString(16)}`);
        }
      }
    }
    console.log(`${name}: ${count} floats (every ${step}th), ${differences} differences, ` +
      `${nanPayloads} fields not-a-number in both with other payloads`);
    failed = failed || differences > 0;
  });
  });
  m._free(buffer);
  process.exit(failed ? 1 : 0);
});
