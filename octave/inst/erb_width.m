function w = erb_width (frequency_hz, varargin)
% ERB_WIDTH  The equivalent rectangular bandwidths (Hz) of the auditory filter at frequencies.
%
%   w = erb_width (frequency_hz)
%   w = erb_width (frequency_hz, 'profile', 'ltfat')
%
% The ERB width of each frequency (Hz), after Glasberg and Moore (1990): c1 (c2 F + 1) Hz with
% F = f / 1000, c1 = 24.673 Hz and c2 = 4.37 per kHz. w has the shape of frequency_hz and keeps
% its precision, as erb_number's: double in (or an integer class), the correctly rounded double;
% single in, single out, bandcalc's.
% Other toolboxes call this audfiltbw or erb. The options are erb_number's: 'profile',
% 'constants' and 'invalid'.
%
% Example:
%   erb_width (1000)                 % 132.49401
%   erb_width (single (1000))        % 132.494, of class single
%   erb_width (1000, 'constants', [24.7 4.37])
%
% See also erb_number, frequency_of_erb_width, erb_values.
  if nargin < 1
    bandcalc_usage ('erb_width', 'w = erb_width (frequency_hz) | w = erb_width (frequency_hz, ''profile'', ''ltfat'')');
  end
  w = bandcalc_converted ('erb_width', 0, 3, frequency_hz, varargin);
end

%!assert (erb_width (single (1000)), single (132.494))
%!assert (erb_width (0), 24.673)
%!assert (erb_width (1000), 24.673 * (4.37 + 1), -2 * eps)
%!assert (erb_width (1000, 'constants', [24.7 4.37]), double (single (132.639)))
%!assert (erb_width (single (1000), 'profile', 'ltfat'), single (132.63309))
%!assert (erb_width (1000, 'profile', 'ltfat'), 24.7 + 1000 / 9.265, -2 * eps)
%!error id=bandcalc:badConstants erb_width (1000, 'constants', [-1 4.37])
%!error id=bandcalc:badConstants erb_width (1000, 'constants', [1 2 3 4])
%!error <cannot be given together> erb_width (1000, 'profile', 'praat', 'constants', [24.7 4.37])
%!error <cannot be given together> erb_width (1000, 'profile', 'bandcalc', 'constants', [24.7 4.37])
%!test
%! % c3 given is taken: the ERB number's factor, not c3 worked out from c1 and c2
%! n2 = erb_number (1000, 'constants', [24.7 4.37]);
%! n3 = erb_number (1000, 'constants', [24.7 4.37 21.4]);
%! assert (double (n3) / double (n2), double (single (21.4)) / double (single (2302.6 / (single (24.7) * single (4.37))) ), 1e-6);
%!error <options come as name-value pairs> erb_width (1000, 'profile')
