function [values, centres_hz, times_s] = erb_cochleagram (x, fs, varargin)
% ERB_COCHLEAGRAM  The cochleagram of a signal: a measure of each gammatone channel over frames.
%
%   [values, centres_hz, times_s] = erb_cochleagram (x, fs)
%   values = erb_cochleagram (x, fs, 'count', 32, 'measure', 'db', 'hop', 0.005)
%
% x (a vector of samples at fs Hz) runs through erb_filterbank's channels and each band signal is
% measured over frames of 'window' seconds every 'hop' seconds: frame f covers samples
% f hop to f hop + window - 1, so that N samples make 1 + floor ((N - window) / hop) frames (none
% when N < window), as the field's tools count them. values is channels x frames, of x's class;
% centres_hz the channels' centres (a column), times_s each frame's start (a row). The same
% values as Python's bandcalc.cochleagram and the erbgram command, from the same library.
%
% Options, as name-value pairs (the library's defaults where not given):
%   'low', 'high', 'count'  the channels: count of them from low to high Hz, ERB-spaced
%                           (50 Hz, 0.45 fs, 64)
%   'order'                 the gammatones' order, 1 to 8 (4)
%   'profile'               the ERB's profile, as erb_number takes it ('bandcalc')
%   'window', 'hop'         seconds, each taken to the nearest whole sample (0.025, 0.010)
%   'measure'               'rms' (the default), 'power', 'db' (10 log10 of the mean power,
%                           'floor' where lower) or 'envelope' (the mean magnitude of the
%                           analytic bank's output)
%   'floor'                 the lowest level of 'db', in dB (-100)
%
% Example:
%   fs = 16000; t = (0:fs - 1) / fs;
%   [v, c, t] = erb_cochleagram (sin (2 * pi * 1000 * t), fs, 'count', 32, 'measure', 'db');
%   imagesc (t, 1:numel (c), v); axis xy;
%
% See also erb_filterbank, erb_filterbank_process.
  if nargin < 2
    bandcalc_usage ('erb_cochleagram', ...
                    '[values, centres_hz, times_s] = erb_cochleagram (x, fs[, name, value ...])');
  end
  o = struct ('low', NaN, 'high', NaN, 'count', NaN, 'order', NaN, 'profile', 0, ...
              'window', NaN, 'hop', NaN, 'measure', NaN, 'floor', NaN);
  measures = {'power', 'rms', 'db', 'envelope'};
  if mod (numel (varargin), 2) ~= 0
    error ('bandcalc:badArgument', 'erb_cochleagram: the options come as name-value pairs');
  end
  for i = 1:2:numel (varargin)
    name = bandcalc_text (varargin{i});
    value = bandcalc_text (varargin{i + 1});
    if ~ ischar (name)
      error ('bandcalc:badArgument', 'erb_cochleagram: an option''s name must be text');
    end
    switch lower (name)
      case {'low', 'high', 'count', 'order', 'window', 'hop', 'floor'}
        if ~ (isnumeric (value) && isreal (value) && isscalar (value))
          error ('bandcalc:badArgument', 'erb_cochleagram: ''%s'' must be a number', name);
        end
        o.(lower (name)) = double (value);
      case 'profile'
        o.profile = bandcalc_call ('erb_cochleagram', 'profile', value);
      case 'measure'
        found = find (strcmp (value, measures));
        if ~ ischar (value) || isempty (found)
          error ('bandcalc:badArgument', ...
                 'erb_cochleagram: ''measure'' must be ''rms'', ''power'', ''db'' or ''envelope''');
        end
        o.measure = found - 1;
      otherwise
        error ('bandcalc:badArgument', ...
               ['erb_cochleagram: no option ''%s'' (the options are low, high, count, order, ' ...
                'profile, window, hop, measure and floor)'], name);
    end
  end
  [values, centres_hz, times_s] = bandcalc_call ('erb_cochleagram', 'cochleagram', x, fs, ...
      o.low, o.high, o.count, o.order, o.profile, o.window, o.hop, o.measure, o.floor);
end

%!shared fs, x
%! fs = 16000;
%! x = sin (2 * pi * 1000 * (0:7999) / fs);
%!test
%! [v, c, t] = erb_cochleagram (x, fs, 'count', 16, 'low', 100, 'high', 6000);
%! assert (size (v), [16 48]);            % 1 + floor ((8000 - 400) / 160)
%! assert (t, (0:47) * 160 / fs);
%! [~, nearest] = min (abs (c - 1000));
%! [~, loudest] = max (mean (v(:, 10:end), 2));
%! assert (loudest, nearest);
%! % the rms of each band signal over each window, from the bank's own output
%! y = erb_filterbank_process (erb_filterbank (100, 6000, 16, fs), x);
%! assert (v(:, 5), sqrt (mean (y(:, 4 * 160 + (1:400)) .^ 2, 2)), 1e-12);
%!test
%! % the defaults are the library's: 64 channels up to 0.45 fs
%! [v, c] = erb_cochleagram (x, fs);
%! assert (size (v, 1), 64);
%! assert (c(end), double (single (0.45 * fs)));
%!test
%! vs = erb_cochleagram (single (x), fs, "measure", "db");
%! assert (class (vs), 'single');
%! assert (all (vs(:) >= -100));
%! silent = erb_cochleagram (zeros (1, 1000), fs, 'measure', 'db', 'floor', -80);
%! assert (all (silent(:) == -80));
%!test
%! % the envelope of a tone at a channel's centre is about its amplitude there
%! [~, c] = erb_cochleagram (x, fs, 'count', 8, 'high', 6000);
%! tone = 0.5 * sin (2 * pi * c(5) * (0:7999) / fs);
%! e = erb_cochleagram (tone, fs, 'measure', 'envelope', 'count', 8, 'high', 6000);
%! assert (e(5, end), 0.5, 0.01);
%!error <'measure' must be> erb_cochleagram (x, fs, 'measure', 'loud')
%!error <a window of 0 samples: it is 1 to 16777216> erb_cochleagram (x, fs, 'window', 1e-6)
%!error <count must be a whole number> erb_cochleagram (x, fs, 'count', 2.5)
%!error <no option 'frames'> erb_cochleagram (x, fs, 'frames', 3)
%!error <the highest channel that can be made is at 7999.9995 Hz> erb_cochleagram (x, fs, 'high', 9000)
%!error <erb_cochleagram: usage> erb_cochleagram (x)
