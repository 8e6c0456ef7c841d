function bank = erb_filterbank (low, high, count, fs, order, varargin)
% ERB_FILTERBANK  Gammatones whose realised ERB is the scale's, for channels ERB-spaced.
%
%   bank = erb_filterbank (low, high, count, fs)
%   bank = erb_filterbank (low, high, count, fs, order, 'profile', 'slaney')
%   bank = erb_filterbank (low, high, count, fs, order, 'analytic', true)
%
% The gammatones of erb_gammatone for the count channels of erb_space (low, high, count) (ends in
% Hz): a count x order x 6 array, bank(i, :, :) the sections of channel i, squeeze (bank(i, :,
% :)) its order x 6 matrix. The rows of erbtable -g FS,ORDER -s LOW,HIGH,COUNT.
%
% With 'analytic', true: the bank's analytic form, each channel order alike one-pole complex
% sections whose response has one side (the real part of its output a band signal, its magnitude
% the envelope), its ERB the profile's: a struct that stands for it (its design, its channels'
% centres_hz and group_delays_s), for erb_filterbank_process and erb_resynthesize.
%
% Either runs sound with erb_filterbank_process (no signal package needed).
%
% Example:
%   bank = erb_filterbank (100, 6000, 16, 16000);
%   size (bank)                             % 16 4 6
%   [y, state] = erb_filterbank_process (bank, randn (1, 1000));
%
% See also erb_filterbank_process, erb_cochleagram, erb_gammatone, filter_erb, erb_space.
  if nargin < 4
    bandcalc_usage ('erb_filterbank', ['bank = erb_filterbank (low, high, count, fs[, order, ' ...
                    '''profile'', NAME, ''analytic'', true])']);
  end
  if nargin < 5 || isempty (order)
    order = 4;
  end
  profile = 0;
  analytic = false;
  if mod (numel (varargin), 2) ~= 0
    error ('bandcalc:badArgument', 'erb_filterbank: the options come as name-value pairs');
  end
  for i = 1:2:numel (varargin)
    name = bandcalc_text (varargin{i});
    if ischar (name) && strcmpi (name, 'profile')
      profile = bandcalc_call ('erb_filterbank', 'profile', bandcalc_text (varargin{i + 1}));
    elseif ischar (name) && strcmpi (name, 'analytic')
      analytic = logical (varargin{i + 1});
    else
      error ('bandcalc:badArgument', ...
             'erb_filterbank: the options are ''profile'' and ''analytic''');
    end
  end
  if analytic
    bank = bandcalc_call ('erb_filterbank', 'analytic', 0, low, high, count, fs, order, profile);
  else
    bank = bandcalc_call ('erb_filterbank', 'filterbank', 0, low, high, count, fs, order, profile);
  end
end

%!test
%! bank = erb_filterbank (100, 6000, 8, 16000, 3);
%! assert (size (bank), [8 3 6]);
%! v = erb_space (100, 6000, 8);
%! sos = erb_gammatone (double (v.frequency_hz(5)), 16000, 3);
%! assert (squeeze (bank(5, :, :)), sos);
%!error <the channel at 9000 Hz: the centre frequency> erb_filterbank (100, 9000, 8, 16000)
%!error <count must be a whole number> erb_filterbank (100, 6000, 2.5, 16000)
%!error <erb_filterbank: usage: bank = erb_filterbank \(low, high, count, fs> erb_filterbank (100, 6000, 8)
%!test
%! assert (size (erb_filterbank (100, 6000, 3, 16000, 8)), [3 8 6]);
%!test
%! % MATLAB's strings are taken as text: Octave's double-quoted text is already
%! assert (erb_filterbank (100, 6000, 3, 16000, 4, "profile", "ltfat"), ...
%!         erb_filterbank (100, 6000, 3, 16000, 4, 'profile', 'ltfat'));
%!test
%! a = erb_filterbank (100, 6000, 8, 16000, 4, 'analytic', true);
%! assert (a.analytic && numel (a.centres_hz) == 8);
%! v = erb_space (100, 6000, 8);
%! assert (a.centres_hz, double (v.frequency_hz(:)));
%! assert (all (diff (a.group_delays_s) < 0));
%!error <the channel at 9000 Hz> erb_filterbank (100, 9000, 8, 16000, 4, 'analytic', true)
