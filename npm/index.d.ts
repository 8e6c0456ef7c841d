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

export interface BandcalcErb {
  /** Loads the module (the WebAssembly is inside the package: nothing is fetched); resolves to
   * this same object. Call it once before any conversion; later calls give the same promise. */
  load(): Promise<BandcalcErb>;
  /** The version of the package and of the library inside it, as "1.2.0". */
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
