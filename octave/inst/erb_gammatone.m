function sos = erb_gammatone (fc, fs, order, varargin)
% ERB_GAMMATONE  A gammatone filter whose realised ERB is the scale's, as second-order sections.
%
%   sos = erb_gammatone (fc, fs)
%   sos = erb_gammatone (fc, fs, order, 'profile', 'glasberg-moore-1990')
%
% A gammatone at centre frequency fc (Hz) for sample rate fs (Hz), in the all-pole form (Lyon
% 1997): order (1 to 8, 4 by default) alike second-order sections, its bandwidth solved so that
% the realised ERB of the digital filter is the ERB the profile gives for fc (to 1e-9), its peak
% at fc and its gain there 1. An order x 6 matrix of rows b0 b1 b2 a0 a1 a2, as Octave's sosfilt
% (signal package) takes it; without that package, erb_filterbank_process runs it (a bank of one
% channel: reshape (sos, [1 size(sos)])). Having no zeros, its response below fc levels off at a floor
% rather than falling on, the higher the lower fc (the README gives its figures). Errors
% bandcalc:badFilter for fc not between 0 and fs/2, an order out of range, or an ERB the sample
% rate cannot have.
%
% Example:
%   sos = erb_gammatone (1000, 16000);
%   e = filter_erb (sos, 16000);
%   e.erb_hz                                % 132.494, erb_width (1000)
%
% See also erb_filterbank, filter_erb, erb_width.
  if nargin < 2
    bandcalc_usage ('erb_gammatone', 'sos = erb_gammatone (fc, fs) | sos = erb_gammatone (fc, fs, order, ''profile'', ''glasberg-moore-1990'')');
  end
  if nargin < 3 || isempty (order)
    order = 4;
  end
  profile = bandcalc_profile_option ('erb_gammatone', varargin);
  sos = bandcalc_call ('erb_gammatone', 'gammatone', fc, fs, order, profile);
end

%!test
%! sos = erb_gammatone (1000, 16000);
%! assert (size (sos), [4 6]);
%! assert (size (erb_gammatone (1000, 16000, 8)), [8 6]);
%!test
%! % fc goes to the library as the double it is, as in Python and npm: 1000.1 is no single
%! assert (erb_gammatone (1000.1, 16000)(1, 5) != erb_gammatone (double (single (1000.1)), 16000)(1, 5));
%!error <order must be an integer> erb_gammatone (1000, 16000, 4.7)
%! e = filter_erb (sos, 16000);
%! assert (e.erb_hz, double (erb_width (1000)), 1e-9 * 133);
%! assert (e.peak_hz, 1000, 1e-6);
%! assert (e.peak_gain, 1, 1e-9);
%!error <centre frequency> erb_gammatone (9000, 16000)
%!error id=bandcalc:badFilter erb_gammatone (1000, 16000, 9)
%!error <order must be an integer> erb_gammatone (1000, 16000, 4.7)
%!error <order must be an integer> erb_gammatone (1000, 16000, NaN)
%!error <below 1 or above 8> erb_gammatone (1000, 16000, 1e10)
