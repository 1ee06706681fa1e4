function build_mex(varargin)
%BUILD_MEX  Build the toolkit's plug-ins into this folder.
%   build_mex() compiles every plug-in of eif_plugins.txt (eif_network,
%   eif_rate, eif_response, eif_spectrum) from the toolkit's sources and puts
%   each in this folder, beside its help file. Run it once from any folder,
%   then addpath this folder. build_mex('eif_rate', ...) builds only the
%   plug-ins named (the Octave package's Makefile builds one per job). The sources are looked for one folder up (this
%   file in matlab/ of the toolkit) or two folders up (its copy in
%   build/octave/ of a CMake build inside the toolkit's folder).
%
%   The compiler flags are those of cmake/flags.txt, which every build of the
%   toolkit reads: with gcc, clang or MinGW among them -ffp-contract=off, so
%   that no multiply and add are fused and results agree to the last bit on
%   every machine; with Microsoft Visual C++ /fp:strict, which never
%   contracts them either.
%
%   MATLAB: needs a C++17 compiler set up for mex (mex -setup C++). The
%   plug-ins use the separate-complex API (-R2017b; -R2018a has no mxGetPi).
%
%   GNU Octave: builds with mkoctfile --mex.
%
%   ERRORS: build_mex:noSources when neither folder holds the sources;
%   build_mex:unknownPlugin for a name that is not a plug-in.
%
%   See also mex, eif_plugins, eif_network, eif_rate, eif_response, eif_spectrum.
  here = fileparts(mfilename('fullpath'));
  root = source_root(here);
  includes = {['-I' fullfile(root, 'common')], ['-I' fullfile(root, 'network')], ...
              ['-I' fullfile(root, 'threshold')], ['-I' fullfile(root, 'gateway')], ['-I' fullfile(root, 'mex')]};
  % The modules every gateway shares (the gateway layer's, but those of one
  % core, and the MEX binding's); per plug-in its gateway, the files the
  % gateway adds for itself (mex/<name>_*.cpp), the binding's and the
  % layer's modules of its core (mex/<core>_*.cpp, gateway/<core>_*.cpp) and
  % its core.
  layer = cpp_files(fullfile(root, 'gateway'), '*.cpp');
  layer = layer(cellfun(@isempty, regexp(layer, '(network|threshold)_[^/\\]*\.cpp$', 'once')));
  shared = [layer, cellfun(@(f) fullfile(root, 'mex', f), {'mex_host.cpp', 'mex_arguments.cpp'}, 'UniformOutput', false)];
  [names, cores] = eif_plugins();
  if nargin > 0
    unknown = setdiff(varargin, names);
    if ~isempty(unknown)
      error('build_mex:unknownPlugin', 'not a plug-in of eif_plugins.txt: %s', strjoin(unknown, ', '));
    end
    chosen = ismember(names, varargin);
    names = names(chosen);
    cores = cores(chosen);
  end
  common = build_flags(root, 'all');
  plugin = build_flags(root, 'plugin');
  for k = 1:numel(names)
    name = names{k};
    sources = [{fullfile(root, 'mex', [name '.cpp'])}, cpp_files(fullfile(root, 'mex'), [name '_*.cpp']), ...
               cpp_files(fullfile(root, 'mex'), [cores{k} '_*.cpp']), ...
               shared, cpp_files(fullfile(root, 'gateway'), [cores{k} '_*.cpp']), ...
               core_files(fullfile(root, cores{k}))];
    fprintf('building %s\n', name);
    if exist('OCTAVE_VERSION', 'builtin')
      mex(common{:}, plugin{:}, includes{:}, sources{:}, '-o', fullfile(here, [name '.' mexext()]));
    else
      mex('-R2017b', compiler_flags(root), '-O', plugin{:}, includes{:}, sources{:}, ...
          '-output', name, '-outdir', here);
    end
  end
end

function root = source_root(here)
  for root = {fileparts(here), fileparts(fileparts(here))}
    if exist(fullfile(root{1}, 'mex', 'eif_network.cpp'), 'file') == 2
      root = root{1};
      return;
    end
  end
  error('build_mex:noSources', ['the toolkit''s sources (mex/eif_network.cpp) are neither one ' ...
        'nor two folders above %s: run the build_mex.m of the toolkit''s matlab/ folder'], here);
end

function files = cpp_files(folder, pattern)
  listing = dir(fullfile(folder, pattern));
  files = cellfun(@(f) fullfile(folder, f), {listing.name}, 'UniformOutput', false);
end

% The .cpp files of a core's folder and of its subfolders.
function files = core_files(folder)
  files = cpp_files(folder, '*.cpp');
  listing = dir(folder);
  for k = 1:numel(listing)
    if listing(k).isdir && listing(k).name(1) ~= '.'
      files = [files, core_files(fullfile(folder, listing(k).name))];
    end
  end
end

% MATLAB's mex takes the compiler's own flags as one setting of its variables.
function flag = compiler_flags(root)
  compiler = mex.getCompilerConfigurations('C++', 'Selected');
  if ~isempty(compiler) && ~isempty(strfind(compiler(1).ShortName, 'MSVC'))
    flag = ['COMPFLAGS=$COMPFLAGS ' strjoin(build_flags(root, 'msvc'), ' ')];
  else
    flag = ['CXXFLAGS=$CXXFLAGS ' strjoin(build_flags(root, 'all'), ' ')];
  end
end

% The flags that cmake/flags.txt gives the builds named (all, plugin or msvc),
% in the file's order: one a line after the builds it belongs to.
function flags = build_flags(root, builds)
  file = fullfile(root, 'cmake', 'flags.txt');
  lines = regexp(fileread(file), '[^\r\n]+', 'match');
  flags = {};
  for k = 1:numel(lines)
    line = strtrim(lines{k});
    if isempty(line) || line(1) == '#'
      continue;
    end
    entry = regexp(line, '^(all|plugin|msvc)\s+([^\s#]+)$', 'tokens', 'once');
    if isempty(entry)
      error('build_mex:badFlags', '%s: not "<all|plugin|msvc> <flag>": %s', file, line);
    end
    if strcmp(entry{1}, builds)
      flags{end + 1} = entry{2};
    end
  end
end
