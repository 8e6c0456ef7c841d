function n = erb_number (frequency_hz, varargin)
% ERB_NUMBER  The ERB numbers of frequencies (Hz), in the frequencies' precision.
%
%   n = erb_number (frequency_hz)
%   n = erb_number (frequency_hz, 'profile', 'ltfat')
%
% The position of each frequency (Hz) on the ERB-number scale of the auditory filter's
% equivalent rectangular bandwidth, after Glasberg and Moore (1990): c3 log10 (c2 F + 1) with
% F = f / 1000, c2 = 4.37 per kHz and c3 = 2302.6 / (c1 c2), c1 = 24.673 Hz, as bandcalc
% computes it. n has the shape of frequency_hz and keeps its precision: for a double (or an
% integer class) each value is the double nearest the exact value of the formulas with their
% constants as decimals; for a single, the library's single-precision result, bandcalc's, to the
% bit. Other toolboxes call this hz2erb, freqtoerb or frq2erb.
%
% Options, as name-value pairs:
%   'profile'    one of the field's conventions: 'bandcalc' (the default), 'glasberg-moore-1990',
%                'ansi-s3.4-2007', 'slaney', 'ltfat', 'moore-glasberg-1983', 'praat',
%                'voicebox'; each value the float nearest the exact value of its formulas
%   'constants'  [c1 c2] or [c1 c2 c3] of the default formulas (c3 left out is worked out), in
%                single precision: the values are rounded to single first, the class kept
%   'invalid'    'raise' (the default): a value outside the scale (a negative frequency, NaN,
%                results beyond the range of its class) is an error bandcalc:outOfScale with its index
%                and the reason; 'nan': its value is NaN
%
% Example:
%   erb_number ([100 1000 4000])            % 3.3626  15.5892  27.0514
%   erb_number (single ([100 1000 4000]))    % the same to single precision: bandcalc's
%
% See also erb_width, frequency_of_erb_number, erb_values, erb_space.
  if nargin < 1
    bandcalc_usage ('erb_number', 'n = erb_number (frequency_hz) | n = erb_number (frequency_hz, ''profile'', ''ltfat'')');
  end
  n = bandcalc_converted ('erb_number', 0, 2, frequency_hz, varargin);
end

%!assert (erb_number (single (1000)), single (15.589159))
%!assert (class (erb_number (1000)), 'double')
%!assert (class (erb_number (int16 (1000))), 'double')
%!assert (class (erb_number (single (1000), 'profile', 'ltfat')), 'single')
%!assert (class (erb_number (1000, 'constants', [24.7 4.37])), 'double')
%!test
%! % double in, double out: the formula in Octave's own double arithmetic, within a few ulp of
%! % the library's correctly rounded result, which single precision is not
%! f = [20 100 440 1000 4000 16000];
%! own = 2302.6 / (24.673 * 4.37) * log10 (4.37 * f / 1000 + 1);
%! assert (erb_number (f), own, -4 * eps);
%! assert (max (abs (double (erb_number (single (f))) - own) ./ own) > 1e-9);
%! praat = 11.17 * log ((f + 312) ./ (f + 14680)) + 43;
%! assert (erb_number (f, 'profile', 'praat'), praat, 1e-13);
%!assert (size (erb_number (ones (2, 3, 4))), [2 3 4])
%!assert (erb_number (single (1000), 'profile', 'praat'), single (15.289092))
%!assert (erb_number ([], 'profile', 'ltfat'), zeros (0, 0))
%!test
%! n = erb_number ([100 -1 NaN 1000], 'invalid', 'nan');
%! assert (isnan (n), [false true true false]);
%! assert (n(4), erb_number (1000));
%!error <^erb_number: index 2: out of range: "-1" \(a frequency below 0 Hz> erb_number ([100 -1])
%!error <^erb_number: out of range: "-0.1" \(a frequency below 0 Hz> erb_number (-0.1)
%!error id=bandcalc:outOfScale erb_number (single (1e39))
%!error <beyond the range of a double> erb_number (Inf)
%!error <must be real numbers> erb_number ('1000')
%!error <must be real numbers> erb_number (true)
%!error <no option 'profiles'> erb_number (1000, 'profiles', 'ltfat')
%!error <'profile' must be one of bandcalc, glasberg-moore-1990> erb_number (1000, 'profile', 'x')
