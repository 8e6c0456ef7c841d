function bank = erb_filterbank (low, high, count, fs, order, varargin)
% ERB_FILTERBANK  Gammatones whose realised ERB is the scale's, for channels ERB-spaced.
%
%   bank = erb_filterbank (low, high, count, fs)
%   bank = erb_filterbank (low, high, count, fs, order, 'profile', 'slaney')
%
% The gammatones of erb_gammatone for the count channels of erb_space (low, high, count) (ends in
% Hz): a count x order x 6 array, bank(i, :, :) the sections of channel i, squeeze (bank(i, :,
% :)) its order x 6 matrix. The rows of erbtable -g FS,ORDER -s LOW,HIGH,COUNT.
%
% Example:
%   bank = erb_filterbank (100, 6000, 16, 16000);
%   size (bank)                             % 16 4 6
%
% See also erb_gammatone, filter_erb, erb_space.
  if nargin < 5 || isempty (order)
    order = 4;
  end
  profile = bandcalc_profile_option ('erb_filterbank', varargin);
  bank = bandcalc_call ('erb_filterbank', 'filterbank', 0, low, high, count, fs, order, profile);
end

%!test
%! bank = erb_filterbank (100, 6000, 8, 16000, 3);
%! assert (size (bank), [8 3 6]);
%! v = erb_space (100, 6000, 8);
%! sos = erb_gammatone (double (v.frequency_hz(5)), 16000, 3);
%! assert (squeeze (bank(5, :, :)), sos);
%!error <the channel at 9000 Hz: the centre frequency> erb_filterbank (100, 9000, 8, 16000)
%!error <count must be a whole number> erb_filterbank (100, 6000, 2.5, 16000)
%!test
%! assert (size (erb_filterbank (100, 6000, 3, 16000, 8)), [3 8 6]);
