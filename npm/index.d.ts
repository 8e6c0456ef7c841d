// The ERB-scale conversions for JavaScript and TypeScript.

/** What the values' ends or inputs are: frequencies (Hz), ERB numbers, ERB widths (Hz). */
export type Kind = 'frequency' | 'erbNumber' | 'erbWidth';

/** The name of a profile: one of the keys of PROFILES. */
export type ProfileName =
  | 'bandcalc' | 'glasberg-moore-1990' | 'ansi-s3.4-2007' | 'slaney' | 'ltfat'
  | 'moore-glasberg-1983' | 'praat' | 'voicebox' | (string & {});

export interface Options {
  /** The convention of the scale; 'bandcalc' (this library's own) when not given. */
  profile?: ProfileName;
  /** 'raise' (the default): a value off the scale is a RangeError that names its index, its
   * value and why. 'nan': its results are NaN, the others exact. */
  invalid?: 'raise' | 'nan';
}

export interface SpacingOptions {
  /** The kind of low and high; 'frequency' when not given. */
  kind?: Kind;
  profile?: ProfileName;
}

/** The four values of each input, as arrays of the inputs' length (float32, as the library
 * computes them: each the float nearest the exact value of its profile's formulas). */
export interface Rows {
  frequencyHz: Float32Array;
  p: Float32Array;
  erbWidthHz: Float32Array;
  erbNumber: Float32Array;
}

export interface Profile {
  name: string;
  /** The formulas, as text, with their constants. */
  formulas: string;
  /** The publication or program the profile follows. */
  source: string;
}

export type Values = Float32Array | Float64Array | ArrayLike<number> | Iterable<number>;

export interface BandOptions {
  /** The bands between the edges; give count or step. */
  count?: number;
  /** ERB numbers from one edge to the next, instead of a count. */
  step?: number;
  /** The first edge, Hz (0 when not given) and the last (fs / 2 when not given). */
  low?: number;
  high?: number;
  profile?: ProfileName;
}

export interface MatrixOptions extends BandOptions {
  shape?: 'triangular' | 'rectangular';
  normalize?: 'none' | 'sum' | 'area';
}

export interface InverseOptions extends MatrixOptions {
  /** 'values' (the default): the way back that reconstructs band values; 'gains': the transpose
   * of the unnormalized weights, whose unit gains give unit bins and gains in [0, 1] bins in it. */
  way?: 'values' | 'gains';
}

/** The bands as erbtable -b writes them: a column each. Bins are numbered from 0. */
export interface Bands {
  band: Uint32Array;
  lowHz: Float32Array;
  centreHz: Float32Array;
  highHz: Float32Array;
  firstBin: Uint32Array;
  lastBin: Uint32Array;
  p: Float32Array;
  erbWidthHz: Float32Array;
  erbNumber: Float32Array;
}

/** A matrix, row by row. */
export interface Matrix {
  rows: number;
  columns: number;
  data: Float32Array;
}

/** What a filter has. */
export interface FilterErb {
  erbHz: number;
  peakHz: number;
  peakGain: number;
  bandwidth3dbHz: number;
  stable: boolean;
  poleRadius: number;
}

/** A filter: second-order sections (rows b0 b1 b2 a0 a1 a2), b and a, or FIR taps. */
export type Filter = { sos: ArrayLike<number>[] } | { b: ArrayLike<number>; a: ArrayLike<number> }
  | { fir: ArrayLike<number> };

export interface BandcalcErb {
  /** Loads the module (the WebAssembly is inside the package: nothing is fetched); resolves to
   * this same object. Call it once before any conversion; later calls give the same promise. */
  load(): Promise<BandcalcErb>;
  /** The version of the package and of the library inside it, as "1.3.0". */
  readonly version: string;
  /** The profiles by name; filled by load(). */
  readonly PROFILES: Readonly<Record<string, Profile>>;
  readonly KINDS: readonly Kind[];

  /** The values of each frequency (Hz), rounded to float32 first. */
  fromFrequencies(frequencies: Values, options?: Options): Rows;
  fromErbNumbers(erbNumbers: Values, options?: Options): Rows;
  fromErbWidths(erbWidths: Values, options?: Options): Rows;

  /** The ERB number of each frequency (Hz): a number for a number, else a Float32Array. */
  erbNumber(frequencyHz: number, options?: Options): number;
  erbNumber(frequencyHz: Values, options?: Options): Float32Array;
  /** The ERB width (Hz) of each frequency (Hz). */
  erbWidth(frequencyHz: number, options?: Options): number;
  erbWidth(frequencyHz: Values, options?: Options): Float32Array;
  /** The frequency (Hz) of each ERB number. */
  frequencyOfErbNumber(erbNumber: number, options?: Options): number;
  frequencyOfErbNumber(erbNumber: Values, options?: Options): Float32Array;
  /** The frequency (Hz) of each ERB width (Hz). */
  frequencyOfErbWidth(erbWidthHz: number, options?: Options): number;
  frequencyOfErbWidth(erbWidthHz: Values, options?: Options): Float32Array;

  /** count rows equally spaced in ERB number from low to high (both of options.kind): the rows
   * of erbtable -s LOW,HIGH,COUNT. RangeError with the library's reason for ends off the scale
   * or not ascending, or a count below 2 or above 10,000,000. */
  space(low: number, high: number, count: number, options?: SpacingOptions): Rows;
  /** Rows from low upward in steps of step ERB numbers while the ERB number does not pass
   * high's: the rows of erbtable -d LOW,HIGH,STEP. */
  spaceByStep(low: number, high: number, step: number, options?: SpacingOptions): Rows;
  /** ERB bands over the bins of a spectrum of sample rate fs and FFT length nfft (bins 0 to
   * nfft / 2, bin k at k * fs / nfft Hz): the rows of erbtable -b FS,NFFT -s LOW,HIGH,COUNT.
   * RangeError with the library's reason for a count that leaves a band without a bin (naming
   * the largest that works), fs not above 0, high above fs / 2, ... */
  bands(fs: number, nfft: number, options: BandOptions): Bands;
  /** Their weights, bands x bins (triangular by default). */
  bandWeights(fs: number, nfft: number, options: MatrixOptions): Matrix;
  /** The way back, bins x bands: for band values (way 'values') the transpose for rectangular
   * bands, the pseudo-inverse of the weights for triangular ones, which may take a bin outside
   * its bands' values; for gains (way 'gains') the transpose of the unnormalized weights, whose
   * weights of each bin sum to 1. */
  bandInverse(fs: number, nfft: number, options: InverseOptions): Matrix;
  /** A gammatone at fc for sample rate fs whose realised ERB is the profile's at fc, its peak at
   * fc, its gain there 1: order (1 to 8, 4 by default) second-order sections, rows b0 b1 b2 a0
   * a1 a2. */
  gammatone(fc: number, fs: number, options?: { order?: number; profile?: ProfileName }): number[][];
  /** The ERB of a filter (∫|H|² df / max|H|² over 0 to fs / 2, of the coefficients as given, to
   * 1e-9), its peak, its −3 dB bandwidth, stability and largest pole radius; RangeError for an
   * unstable filter or one too ill-conditioned to measure; an Error with code 'ENOMEM' where the
   * module's memory runs out. */
  filterErb(filter: Filter, fs: number): FilterErb;
}

declare const erb: BandcalcErb;
export default erb;
export declare const load: BandcalcErb['load'];
export declare const version: string;
export declare const PROFILES: BandcalcErb['PROFILES'];
export declare const KINDS: BandcalcErb['KINDS'];
export declare const fromFrequencies: BandcalcErb['fromFrequencies'];
export declare const fromErbNumbers: BandcalcErb['fromErbNumbers'];
export declare const fromErbWidths: BandcalcErb['fromErbWidths'];
export declare const erbNumber: BandcalcErb['erbNumber'];
export declare const erbWidth: BandcalcErb['erbWidth'];
export declare const frequencyOfErbNumber: BandcalcErb['frequencyOfErbNumber'];
export declare const frequencyOfErbWidth: BandcalcErb['frequencyOfErbWidth'];
export declare const space: BandcalcErb['space'];
export declare const spaceByStep: BandcalcErb['spaceByStep'];
export declare const bands: BandcalcErb['bands'];
export declare const bandWeights: BandcalcErb['bandWeights'];
export declare const bandInverse: BandcalcErb['bandInverse'];
export declare const gammatone: BandcalcErb['gammatone'];
export declare const filterErb: BandcalcErb['filterErb'];
