// The package from TypeScript compiled to CommonJS: the package object is module.exports.
import erb = require('bandcalc-erb');

async function main(): Promise<void> {
  await erb.load();
  const bank: erb.Filterbank = new erb.Filterbank({ fs: 16000, count: 8, high: 6000 });
  const y: Float64Array = bank.process(new Float64Array(100));
  const given: number | number[] = Math.random() < 2 ? 1000 : [1000, 2000];
  const n: number | Float64Array = erb.erbNumber(given);
  const single: Float32Array = erb.erbWidth(new Float32Array([1000]));
  const rows: erb.Rows<Float64Array> = erb.fromFrequencies([100, 1000]);
  const c: erb.Cochleagram = erb.cochleagram(new Float32Array(800), 16000, { measure: 'db' });
  bank.free();
  console.log(`commonjs: ${y.length} ${n} ${single[0]} ${rows.p.length} ${c.channels}x${c.frames}`);
}
main();
