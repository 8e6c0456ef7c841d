% The bandcalc functions against erbtable, bit for bit: erb_values and the plain functions on
% every 4099th float bit pattern (the finite ones) of each direction, in the library's own
% profile and in praat, and erb_space against erbtable -s on 32 channels; a value erbtable
% refuses (-k gives it a row of empty fields) is NaN with 'invalid', 'nan'.
%
%   octave-cli match-erbtable.m FUNCTIONS-DIR ERBTABLE
args = argv ();
addpath (args{1});
erbtable = args{2};
x = typecast (uint32 (0:4099:(2^32 - 1)), 'single');
x = x(isfinite (x));
input = [tempname() '.txt'];
fid = fopen (input, 'w');
fprintf (fid, '%.9g\n', double (x));
fclose (fid);
kinds = {'frequency', 'erb_number', 'erb_width'};
switches = {'', '-n', '-e'};
plain = {@erb_number, @frequency_of_erb_number, @frequency_of_erb_width};
plainField = {'erb_number', 'frequency_hz', 'frequency_hz'};
fields = {'frequency_hz', 'p', 'erb_width_hz', 'erb_number'};
failed = 0;

function rows = table_of (erbtable, words, input)
  out = [tempname() '.tsv'];
  status = system (sprintf ('"%s" -k -q -H %s < "%s" > "%s"', erbtable, words, input, out));
  if status ~= 0 && status ~= 2
    error ('erbtable failed: %d', status);
  end
  rows = single (dlmread (out, '\t', 'emptyvalue', NaN)); % shortest texts: each float exactly
  delete (out);
end

function same = same_bits (a, b)
  same = isequal (isnan (a), isnan (b)) ...
         && isequal (typecast (a(~isnan (a)), 'uint32'), typecast (b(~isnan (b)), 'uint32'));
end

for profile = {'bandcalc', 'praat'}
  for k = 1:3
    words = strtrim (sprintf ('%s -P %s', switches{k}, profile{1}));
    want = table_of (erbtable, words, input);
    v = erb_values (x(:), kinds{k}, 'profile', profile{1}, 'invalid', 'nan');
    for f = 1:4
      if ~ same_bits (v.(fields{f}), want(:, f))
        printf ('%s, %s: %s differs from erbtable\n', profile{1}, kinds{k}, fields{f});
        failed = failed + 1;
      end
    end
    one = plain{k} (x(:), 'profile', profile{1}, 'invalid', 'nan');
    if ~ same_bits (one, v.(plainField{k}))
      printf ('%s, %s: %s differs from erb_values\n', profile{1}, kinds{k}, func2str (plain{k}));
      failed = failed + 1;
    end
    printf ('%s, %s: %d floats, %d refused\n', profile{1}, kinds{k}, numel (x), ...
            sum (isnan (v.frequency_hz)));
  end
  want = table_of (erbtable, sprintf ('-P %s -s 50,8000,32', profile{1}), '/dev/null');
  v = erb_space (50, 8000, 32, 'profile', profile{1});
  for f = 1:4
    if ~ same_bits (v.(fields{f}), want(:, f))
      printf ('%s: erb_space''s %s differs from erbtable -s\n', profile{1}, fields{f});
      failed = failed + 1;
    end
  end
end
delete (input);
printf ('%d differences\n', failed);
exit (failed > 0);
