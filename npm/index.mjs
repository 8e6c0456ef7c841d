// The package as an ES module: the CommonJS build (index.js) under named exports.
import erb from './index.js';

export const {
  load, version, PROFILES, KINDS, fromFrequencies, fromErbNumbers, fromErbWidths, erbNumber,
  erbWidth, frequencyOfErbNumber, frequencyOfErbWidth, space, spaceByStep, bands, bandWeights,
  bandInverse, gammatone, filterErb, Filterbank, cochleagram, MEASURES,
} = erb;
export default erb;
