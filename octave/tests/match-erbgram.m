% erb_cochleagram against the erbgram command, the native library's framer, bit for bit: a sound
% file of noise and a tone in four measures, one with another profile and order; the table's
% shortest texts read back as the very floats.
%
%   octave-cli match-erbgram.m FUNCTIONS-DIR ERBGRAM
args = argv ();
addpath (args{1});
erbgram = args{2};
fs = 16000;
t = (0:11999) / fs;
x = single (0.3 * sin (2 * pi * 700 * t) + 0.05 * sin (2 * pi * 3100 * t .^ 1.2));
file = [tempname() '.wav'];
audiowrite (file, x, fs, 'BitsPerSample', 32); % float samples: read back as they are
cases = {{'-m', 'rms'}, {'measure', 'rms'}; ...
         {'-m', 'db', '-f', '-70'}, {'measure', 'db', 'floor', -70}; ...
         {'-m', 'power', '-P', 'slaney', '-O', '2'}, {'measure', 'power', 'profile', 'slaney', 'order', 2}; ...
         {'-m', 'envelope', '-w', '12.5', '-t', '5'}, {'measure', 'envelope', 'window', 0.0125, 'hop', 0.005}};
failed = 0;
for i = 1:rows (cases)
  out = [tempname() '.tsv'];
  words = sprintf (' %s', cases{i, 1}{:});
  status = system (sprintf ('"%s" -s 100,6000,12%s "%s" > "%s"', erbgram, words, file, out));
  table = dlmread (out, '\t', 1, 0);
  delete (out);
  [v, c, times] = erb_cochleagram (double (x), fs, 'low', 100, 'high', 6000, 'count', 12, ...
                                   cases{i, 2}{:});
  same = status == 0 && isequal (size (table), [columns(v), 13]) ...
         && isequal (single (table(:, 2:end)'), single (v)) && isequal (table(:, 1)', times);
  verdict = {'DIFFERENT', 'the same'};
  printf ('%-40s %s (%d frames)\n', words, verdict{same + 1}, columns (v));
  failed += ! same;
end
delete (file);
exit (failed > 0);

