// The package from TypeScript compiled to an ES module: the default and the named exports.
import erb, { Filterbank, erbNumber, load, type Cochleagram } from 'bandcalc-erb';

await load();
const bank = new Filterbank({ fs: 16000, count: 4, high: 6000, analytic: true });
const y: Float32Array = bank.process(new Float32Array(10));
const c: Cochleagram = erb.cochleagram(new Float64Array(800), 16000);
console.log(`module: ${y.length} ${erbNumber(1000)} ${c.channels}x${c.frames}`);
bank.free();
