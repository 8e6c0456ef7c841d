function build_for_matlab (outdir)
% BUILD_FOR_MATLAB  Builds the bandcalc functions for MATLAB from this unpacked package.
%
%   build_for_matlab (outdir)
%
% Compiles the gateway, bandcalc_mex, with MATLAB's mex and a C++20 compiler (GCC 10 or later,
% Clang 10, or Visual Studio 2019 16.10 or later: mex -setup C++ chooses it), the conversions
% library's sources compiled into it, and copies the functions beside it, into the folder
% outdir (made if missing; never this package's folders). Then addpath (outdir). Run from
% anywhere:
%
%   run ('/path/to/bandcalc/build_for_matlab.m')   % or: cd there, then build_for_matlab ('~/bandcalc')
%
% Linux with GCC or Clang on x86-64 gets the vector paths (AVX2, taken at run time); Windows
% and macOS the scalar ones, which give the same bits. Under Octave the same files and flags go
% to mkoctfile --mex, which is how this script is tested: MATLAB itself is not.
  if nargin < 1
    error ('bandcalc:badArgument', 'usage: build_for_matlab (outdir)');
  end
  here = fileparts (mfilename ('fullpath'));
  src = fullfile (here, 'src');
  if ~ exist (fullfile (src, 'bandcalc_mex.c'), 'file')
    error ('bandcalc:badArgument', 'build_for_matlab: no src/ beside it: run it from the unpacked package');
  end
  outdir = char (outdir);
  if ~ exist (outdir, 'dir')
    mkdir (outdir);
  end
  inside = @(a, b) strncmp (canonical (a), canonical (b), numel (canonical (b)));
  if inside (outdir, here)
    error ('bandcalc:badArgument', 'build_for_matlab: outdir must be a folder of yours, not the package''s');
  end
  rooms = dir (fullfile (src, 'erb'));
  sources = {};
  linuxVector = isunix () && ~ ismac () && ~ isempty (strfind (computer ('arch'), '64')) ...
                && isempty (strfind (lower (computer ('arch')), 'arm')) ...
                && isempty (strfind (lower (computer ('arch')), 'aarch'));
  for r = 1:numel (rooms)
    if rooms(r).isdir && rooms(r).name(1) ~= '.'
      files = dir (fullfile (src, 'erb', rooms(r).name, '*.cpp'));
      for f = 1:numel (files)
        vector = ~ isempty (strfind (files(f).name, '_avx2'));
        if ~ vector || linuxVector
          sources{end + 1} = fullfile (src, 'erb', rooms(r).name, files(f).name);
        end
      end
    end
  end
  defines = {};
  if linuxVector
    defines = {'-DBANDCALC_ERB_LANES', '-DBANDCALC_ERB_AVX2', '-DBANDCALC_ERB_BANK_AVX2'};
  end
  includes = {['-I' fullfile(src, 'include')], ['-I' fullfile(src, 'erb')]};
  gateway = fullfile (src, 'bandcalc_mex.c');
  if exist ('OCTAVE_VERSION', 'builtin')
    % mkoctfile takes the C++ flags from the environment; the objects go beside outdir's file
    saved = getenv ('CXXFLAGS');
    setenv ('CXXFLAGS', [mkoctfile('-p', 'CXXFLAGS') ' -std=c++20 -ffp-contract=off']);
    restore = onCleanup (@() setenv ('CXXFLAGS', saved));
    objects = fullfile (tempname (), 'objects');
    mkdir (objects);
    linked = {};
    for i = 1:numel (sources)
      [~, name] = fileparts (sources{i});
      object = fullfile (objects, sprintf ('%02d_%s.o', i, name));
      [out, status] = mkoctfile ('-c', includes{:}, defines{:}, sources{i}, '-o', object);
      if status ~= 0
        error ('bandcalc:build', 'build_for_matlab: %s: %s', sources{i}, out);
      end
      linked{end + 1} = object;
    end
    % linked where no space is in the path (mkoctfile's link line splits its -o at spaces), then
    % moved to outdir
    built = fullfile (fileparts (objects), 'bandcalc_mex.mex');
    [out, status] = mkoctfile ('--mex', includes{:}, '-o', built, gateway, linked{:}, ...
                               '-lstdc++', '-ldl');
    if status == 0
      movefile (built, fullfile (outdir, 'bandcalc_mex.mex'));
    end
    confirm_recursive_rmdir (false, 'local');
    rmdir (fileparts (objects), 's');
    if status ~= 0
      error ('bandcalc:build', 'build_for_matlab: %s', out);
    end
  else
    if ispc ()
      flags = {'COMPFLAGS=$COMPFLAGS /std:c++20 /fp:precise'};
    else
      flags = {'CXXFLAGS=$CXXFLAGS -std=c++20 -ffp-contract=off'};
    end
    mex ('-outdir', outdir, '-output', 'bandcalc_mex', flags{:}, includes{:}, defines{:}, ...
         gateway, sources{:});
  end
  % the functions beside the gateway
  copyfile (fullfile (here, 'inst', '*.m'), outdir);
  if ~ exist (fullfile (outdir, 'private'), 'dir')
    mkdir (fullfile (outdir, 'private'));
  end
  copyfile (fullfile (here, 'inst', 'private', '*.m'), fullfile (outdir, 'private'));
  copyfile (fullfile (src, 'bandcalc_mex.m'), outdir);
  fprintf ('bandcalc: built into %s; addpath (''%s'')\n', outdir, outdir);
end

function p = canonical (p)
% p as an absolute path ending in its separator, for telling whether one folder is in another.
  p = char (p);
  if exist (p, 'dir')
    old = pwd ();
    cd (p);
    p = pwd ();
    cd (old);
  end
  if p(end) ~= filesep
    p = [p filesep];
  end
end
