function [y, delay] = erb_resynthesize (bank, bands)
% ERB_RESYNTHESIZE  The sound back from the band signals of an analytic filterbank.
%
%   [y, delay] = erb_resynthesize (bank, bands)
%
% bank is erb_filterbank (..., 'analytic', true), bands its output (erb_filterbank_process),
% changed or not: each channel is delayed to the longest group delay (in whole samples) and the
% channels summed with complex gains fitted by least squares, so that analysis and resynthesis
% together are a delay of delay samples, flat to about 1 dB between the lowest and the highest
% centre for channels 1 ERB apart. y is a row of doubles, as many samples as bands has.
%
% Example:
%   a = erb_filterbank (100, 6400, 29, 16000, 4, 'analytic', true);
%   [y, delay] = erb_resynthesize (a, erb_filterbank_process (a, x));   % y is x, delayed
%
% See also erb_filterbank, erb_filterbank_process.
  if nargin < 2
    bandcalc_usage ('erb_resynthesize', '[y, delay] = erb_resynthesize (bank, bands)');
  end
  [y, delay] = bandcalc_call ('erb_resynthesize', 'resynthesize', bank, double (bands));
end

%!test
%! fs = 16000;
%! a = erb_filterbank (100, 0.4 * fs, 29, fs, 4, 'analytic', true);
%! x = [1 zeros(1, 4095)];
%! [y, delay] = erb_resynthesize (a, erb_filterbank_process (a, x));
%! assert (size (y), [1 4096]);
%! h = abs (fft (y));
%! f = (0:4095) * fs / 4096;
%! within = f >= 100 & f <= 0.4 * fs;
%! assert (max (abs (20 * log10 (h(within)))) < 1);
%! [~, peak] = max (abs (y));
%! assert (abs (peak - 1 - delay) <= 2);
%!error <needs the analytic bank> erb_resynthesize (erb_filterbank (100, 6000, 8, 16000), zeros (8, 10))
%!error <bands must be the bank's 8 channels> erb_resynthesize (erb_filterbank (100, 6000, 8, 16000, 4, 'analytic', true), zeros (7, 10))
