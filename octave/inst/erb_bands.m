function b = erb_bands (fs, nfft, count, varargin)
% ERB_BANDS  ERB bands over the bins of a spectrum: edges, centres and bins of each.
%
%   b = erb_bands (fs, nfft, count)
%   b = erb_bands (fs, nfft, count, 'low', 50, 'high', 7000, 'profile', 'slaney')
%   b = erb_bands (fs, nfft, [], 'step', 1)
%
% count bands over the bins of a one-sided spectrum of sample rate fs (Hz) and FFT length nfft
% (bins 0 to nfft/2, bin k at k*fs/nfft Hz), between edges equally spaced in ERB number from
% 'low' to 'high' (Hz; 0 and fs/2 by default), or a 'step' of ERB numbers apart: the rows of
% erbtable -b FS,NFFT -s LOW,HIGH,COUNT. Each centre lies halfway in ERB number between its
% edges; bin k is in band i when edge_i <= k*fs/nfft < edge_i+1 (the last band closed at its
% top). A struct of columns: band (from 0), low_hz, centre_hz, high_hz (single), first_bin and
% last_bin (erbtable's bin numbers, from 0: bin k is element k + 1 of the spectrum), and the
% centre's p, erb_width_hz and erb_number (single). Errors bandcalc:badBands with the library's
% reason, as for a count that leaves a band without a bin (it names the largest that works).
%
% Example:
%   b = erb_bands (16000, 512, 8);
%   [b.first_bin(1:3) b.last_bin(1:3)]     % 0 4; 5 10; 11 20
%
% See also erb_band_weights, erb_band_inverse, erb_space.
  if nargin < 3
    bandcalc_usage ('erb_bands', 'b = erb_bands (fs, nfft, count) | b = erb_bands (fs, nfft, count, ''low'', 50, ''high'', 7000, ''profile'', ''slaney'') | b = erb_bands (fs, nfft, [], ''step'', 1)');
  end
  o = bandcalc_band_options ('erb_bands', count, varargin);
  b = bandcalc_call ('erb_bands', 'bands', 0, fs, nfft, o.count, o.low, o.high, o.step, ...
                     o.profile, o.shape, o.normalize);
end

%!test
%! b = erb_bands (16000, 512, 8);
%! assert (b.first_bin, [0; 5; 11; 21; 37; 62; 101; 161]);
%! assert (b.last_bin(end), 256);
%! assert (b.first_bin(2:end), b.last_bin(1:end-1) + 1);
%! assert (b.high_hz(end), single (8000));
%!test
%! b = erb_bands (16000, 512, [], 'step', 5);
%! assert (numel (b.band), 6);
%! assert (b.last_bin(end) < 256);
%!error <at most 41 bands leave none empty> erb_bands (16000, 512, 64)
%!error id=bandcalc:badBands erb_bands (16000, 512, 8, 'high', 9000)
%!error <give a count> erb_bands (16000, 512, 8, 'step', 1)
