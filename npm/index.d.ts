// The ERB-scale conversions for JavaScript and TypeScript.
// CommonJS: module.exports is the package object, erb below; its types are erb.Kind, ...
declare const erb: erb.BandcalcErb;

declare namespace erb {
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

  /** The four values of each input, as arrays of the inputs' length: each the double (or, for a
   * Float32Array's values and for spacings, the float) nearest the exact value of its profile's
   * formulas. */
  export interface Rows<T extends Float32Array | Float64Array = Float32Array> {
    frequencyHz: T;
    p: T;
    erbWidthHz: T;
    erbNumber: T;
  }

  export interface Profile {
    name: string;
    /** The formulas, as text, with their constants. */
    formulas: string;
    /** The publication or program the profile follows. */
    source: string;
  }

  export type Values = Float32Array | Float64Array | ArrayLike<number> | Iterable<number>;
  /** Values in double precision: anything but a Float32Array. */
  export type DoubleValues = Float64Array | readonly number[] | Exclude<Values, Float32Array>;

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

  /** The measures of a frame: the mean power, its root, its level in dB (the floor where lower),
   * the mean magnitude of the analytic bank's output. */
  export type Measure = 'power' | 'rms' | 'db' | 'envelope';

  /** The channels of a bank: count of them, spaced evenly in ERB number from low to high (of
   * kind; Hz by default), gammatones of order sections with the profile's ERB. The library's
   * defaults where not given: 50 Hz, 0.45 fs, 64, order 4. */
  export interface ChannelOptions {
    low?: number;
    high?: number;
    count?: number;
    /** The gammatones' order, 1 to 8. */
    order?: number;
    profile?: ProfileName;
    kind?: Kind;
  }

  export interface FilterbankOptions extends ChannelOptions {
    /** The sample rate, Hz. */
    fs: number;
    /** The one-sided complex form: its output's real part the band signal, its magnitude the
     * envelope. */
    analytic?: boolean;
  }

  /** The library's filterbank, its state carried from one process() to the next. Its memory is
   * the module's: free() gives it back (a FinalizationRegistry does, late, if free() is not
   * called). */
  export interface Filterbank {
    readonly fs: number;
    readonly channels: number;
    readonly analytic: boolean;
    /** Per channel: its centre, its realised ERB, its peak gain, its group delay at the centre. */
    readonly centresHz: Float64Array;
    readonly erbWidthsHz: Float64Array;
    readonly peakGains: Float64Array;
    readonly groupDelaysS: Float64Array;
    /** The signal through every channel: channels rows of signal.length samples, one after the
     * other, in the signal's type (an analytic bank's rows of (real, imaginary) pairs). The
     * arithmetic is double: the same bits however the signal is cut. */
    process(signal: Float32Array, out?: Float32Array): Float32Array;
    process(signal: Float64Array, out?: Float64Array): Float64Array;
    process(signal: Float32Array | Float64Array): Float32Array | Float64Array;
    /** The state back to silence. */
    reset(): void;
    free(): void;
  }

  export interface FilterbankConstructor {
    new (options: FilterbankOptions): Filterbank;
    /** A bank of the caller's sections: each channel an array of rows b0 b1 b2 a0 a1 a2 (as
     * gammatone() gives them); RangeError naming an unstable channel. */
    fromSos(channels: number[][][], fs: number): Filterbank;
  }

  export interface CochleagramOptions extends ChannelOptions {
    /** Seconds, each taken to the nearest whole sample (0.025, 0.010). */
    window?: number;
    hop?: number;
    measure?: Measure;
    /** The lowest level of 'db' (-100). */
    floorDb?: number;
    /** Called after each block with the samples done and their count. */
    progress?: (done: number, total: number) => void;
  }

  /** A cochleagram: values, channels rows of frames values (row c from c * frames). */
  export interface Cochleagram {
    values: Float64Array;
    channels: number;
    frames: number;
    centresHz: Float64Array;
    /** Each frame's start, seconds. */
    timesS: Float64Array;
    /** The window and hop in whole samples. */
    windowSamples: number;
    hopSamples: number;
  }

  export interface BandcalcErb {
    /** Loads the module (the WebAssembly is inside the package: nothing is fetched); resolves to
     * this same object. Call it once before any conversion; later calls give the same promise. */
    load(): Promise<BandcalcErb>;
    /** The version of the package and of the library inside it, as "1.3.0". */
    readonly version: string;
    /** The profiles by name; filled by load(). */
    readonly PROFILES: Readonly<Record<string, Profile>>;
    readonly KINDS: readonly Kind[];

    /** The values of each frequency (Hz), keeping the input's precision: a Float32Array gives
     * float32 rows (the library's single-precision results), anything else Float64Array rows,
     * each the correctly rounded double. */
    fromFrequencies(frequencies: Float32Array, options?: Options): Rows<Float32Array>;
    fromFrequencies(frequencies: DoubleValues, options?: Options): Rows<Float64Array>;
    fromFrequencies(frequencies: Values, options?: Options): Rows<Float32Array | Float64Array>;
    fromErbNumbers(erbNumbers: Float32Array, options?: Options): Rows<Float32Array>;
    fromErbNumbers(erbNumbers: DoubleValues, options?: Options): Rows<Float64Array>;
    fromErbNumbers(erbNumbers: Values, options?: Options): Rows<Float32Array | Float64Array>;
    fromErbWidths(erbWidths: Float32Array, options?: Options): Rows<Float32Array>;
    fromErbWidths(erbWidths: DoubleValues, options?: Options): Rows<Float64Array>;
    fromErbWidths(erbWidths: Values, options?: Options): Rows<Float32Array | Float64Array>;

    /** The ERB number of each frequency (Hz): the correctly rounded double for a number, a
     * Float32Array for a Float32Array, else a Float64Array. */
    erbNumber(frequencyHz: number, options?: Options): number;
    erbNumber(frequencyHz: Float32Array, options?: Options): Float32Array;
    erbNumber(frequencyHz: DoubleValues, options?: Options): Float64Array;
    erbNumber(frequencyHz: number | DoubleValues, options?: Options): number | Float64Array;
    erbNumber(frequencyHz: number | Values, options?: Options): number | Float32Array | Float64Array;
    /** The ERB width (Hz) of each frequency (Hz). */
    erbWidth(frequencyHz: number, options?: Options): number;
    erbWidth(frequencyHz: Float32Array, options?: Options): Float32Array;
    erbWidth(frequencyHz: DoubleValues, options?: Options): Float64Array;
    erbWidth(frequencyHz: number | DoubleValues, options?: Options): number | Float64Array;
    erbWidth(frequencyHz: number | Values, options?: Options): number | Float32Array | Float64Array;
    /** The frequency (Hz) of each ERB number. */
    frequencyOfErbNumber(erbNumber: number, options?: Options): number;
    frequencyOfErbNumber(erbNumber: Float32Array, options?: Options): Float32Array;
    frequencyOfErbNumber(erbNumber: DoubleValues, options?: Options): Float64Array;
    frequencyOfErbNumber(erbNumber: number | DoubleValues, options?: Options): number | Float64Array;
    frequencyOfErbNumber(erbNumber: number | Values, options?: Options): number | Float32Array | Float64Array;
    /** The frequency (Hz) of each ERB width (Hz). */
    frequencyOfErbWidth(erbWidthHz: number, options?: Options): number;
    frequencyOfErbWidth(erbWidthHz: Float32Array, options?: Options): Float32Array;
    frequencyOfErbWidth(erbWidthHz: DoubleValues, options?: Options): Float64Array;
    frequencyOfErbWidth(erbWidthHz: number | DoubleValues, options?: Options): number | Float64Array;
    frequencyOfErbWidth(erbWidthHz: number | Values, options?: Options): number | Float32Array | Float64Array;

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
    /** The library's filterbank (new Filterbank({fs, low, high, count, order, profile, analytic})). */
    readonly Filterbank: FilterbankConstructor;
    /** The cochleagram of a signal at fs Hz: N samples make 1 + floor((N - window) / hop) frames,
     * frame f over samples f hop to f hop + window - 1. */
    cochleagram(signal: Float32Array | Float64Array, fs: number, options?: CochleagramOptions): Cochleagram;
    readonly MEASURES: readonly Measure[];
  }
}

export = erb;
