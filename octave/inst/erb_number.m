function n = erb_number (frequency_hz, varargin)
% ERB_NUMBER  The ERB numbers of frequencies (Hz), in single precision.
%
%   n = erb_number (frequency_hz)
%   n = erb_number (frequency_hz, 'profile', 'ltfat')
%
% The position of each frequency (Hz) on the ERB-number scale of the auditory filter's
% equivalent rectangular bandwidth, after Glasberg and Moore (1990): c3 log10 (c2 F + 1) with
% F = f / 1000, c2 = 4.37 per kHz and c3 = 2302.6 / (c1 c2), c1 = 24.673 Hz, as bandcalc
% computes it. n is of class single and of the shape of frequency_hz, which may be of any real
% numeric class and is rounded to single first; the values are those of the bandcalc
% conversions library, to the bit. Other toolboxes call this hz2erb, freqtoerb or frq2erb.
%
% Options, as name-value pairs:
%   'profile'    one of the field's conventions: 'bandcalc' (the default), 'glasberg-moore-1990',
%                'ansi-s3.4-2007', 'slaney', 'ltfat', 'moore-glasberg-1983', 'praat',
%                'voicebox'; each value the float nearest the exact value of its formulas
%   'constants'  [c1 c2] or [c1 c2 c3] of the default formulas (c3 left out is worked out)
%   'invalid'    'raise' (the default): a value outside the scale (a negative frequency, NaN,
%                results beyond the float range) is an error bandcalc:outOfScale with its index
%                and the reason; 'nan': its value is NaN
%
% Example:
%   erb_number ([100 1000 4000])     % 3.3626  15.5892  27.0514, of class single
%
% See also erb_width, frequency_of_erb_number, erb_values, erb_space.
  if nargin < 1
    bandcalc_usage ('erb_number', 'n = erb_number (frequency_hz) | n = erb_number (frequency_hz, ''profile'', ''ltfat'')');
  end
  n = bandcalc_converted ('erb_number', 0, 2, frequency_hz, varargin);
end

%!assert (erb_number (1000), single (15.589159))
%!assert (class (erb_number (int16 (1000))), 'single')
%!assert (size (erb_number (ones (2, 3, 4))), [2 3 4])
%!assert (erb_number (1000, 'profile', 'praat'), single (15.289092))
%!assert (erb_number ([], 'profile', 'ltfat'), single (zeros (0, 0)))
%!test
%! n = erb_number ([100 -1 NaN 1000], 'invalid', 'nan');
%! assert (isnan (n), [false true true false]);
%! assert (n(4), single (15.589159));
%!error <^erb_number: index 2: out of range: "-1" \(a frequency below 0 Hz> erb_number ([100 -1])
%!error <^erb_number: out of range: "-0.1" \(a frequency below 0 Hz> erb_number (-0.1)
%!error id=bandcalc:outOfScale erb_number (single (1e39))
%!error <must be real numbers> erb_number ('1000')
%!error <must be real numbers> erb_number (true)
%!error <no option 'profiles'> erb_number (1000, 'profiles', 'ltfat')
%!error <'profile' must be one of bandcalc, glasberg-moore-1990> erb_number (1000, 'profile', 'x')
