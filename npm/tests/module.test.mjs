// The package as an ES module: its named exports and its default are the CommonJS build's.
import assert from 'node:assert/strict';
import test from 'node:test';
import erb, { load, erbNumber, space, PROFILES, version } from 'bandcalc-erb';

test('import: named exports and the default, loaded once', async () => {
  assert.equal(await load(), erb);
  assert.equal(erbNumber(1000), erb.erbNumber(1000));
  assert.equal(space(50, 8000, 32).frequencyHz[31], 8000);
  assert.equal(PROFILES, erb.PROFILES);
  assert.match(version, /^\d+\.\d+\.\d+$/);
});

test('import: the filterbank too', async () => {
  await load();
  const { Filterbank, cochleagram, MEASURES } = await import('bandcalc-erb');
  assert.equal(Filterbank, erb.Filterbank);
  assert.equal(cochleagram, erb.cochleagram);
  assert.deepEqual(MEASURES, ['power', 'rms', 'db', 'envelope']);
});
