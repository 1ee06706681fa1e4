function tests = test_package()
% The toolkit's one version number, its helpers found where a user puts
% the built plug-ins on the path, and the Octave package: built by
% scripts/package.sh, installed into a temporary prefix, loaded in another
% folder, where every function and its help is found and a first network
% runs, then uninstalled.
  tests = {@version_is_the_one_of_the_version_file, @build_mex_help_found_beside_the_plugins, ...
           @index_lists_every_function, @package_installs_loads_runs_and_uninstalls};
end

function root = toolkit_root()
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
end

function version_is_the_one_of_the_version_file()
  expected = strtrim(fileread(fullfile(toolkit_root(), 'VERSION')));
  assert(~isempty(regexp(expected, '^\d+\.\d+\.\d+$', 'once')), 'VERSION holds %s', expected);
  assert(eif_version(), expected);
  printed = evalc('eif_version');
  assert(strtrim(printed), ['EIF toolkit ' expected]);
  % The copy beside the plug-ins, not the source tree's, answers.
  assert(exist(fullfile(fileparts(which('eif_network')), 'VERSION'), 'file'), 2);
end

function build_mex_help_found_beside_the_plugins()
  assert(strcmp(fileparts(which('build_mex')), fileparts(which('eif_network'))), ...
         'build_mex is not beside the plug-ins');
  text = get_help_text('build_mex');
  assert(strncmp(strtrim(text), 'BUILD_MEX  Build the toolkit', 28), 'help build_mex: %s', text);
end

% Every function of matlab/ but build_mex is in the package's INDEX, once.
function index_lists_every_function()
  root = toolkit_root();
  listed = regexp(fileread(fullfile(root, 'package', 'INDEX')), '(?m)^ +(\w+)\s*$', 'tokens');
  listed = cellfun(@(c) c{1}, listed, 'UniformOutput', false);
  files = dir(fullfile(root, 'matlab', '*.m'));
  names = setdiff(regexprep({files.name}, '\.m$', ''), {'build_mex'});
  assert(numel(unique(listed)) == numel(listed), 'INDEX lists a function twice');
  missing = setdiff(names, listed);
  assert(isempty(missing), 'INDEX lacks %s', strjoin(missing, ', '));
  extra = setdiff(listed, names);
  assert(isempty(extra), 'INDEX lists %s, which matlab/ does not hold', strjoin(extra, ', '));
end

function package_installs_loads_runs_and_uninstalls()
  root = toolkit_root();
  work = tempname();
  mkdir(work);
  cleanup = onCleanup(@() remove_folder(work));
  [status, out] = system(sprintf('bash "%s/scripts/package.sh" "%s/out" 2>&1', root, work));
  assert(status == 0, 'package.sh failed: %s', out);
  version = strtrim(fileread(fullfile(root, 'VERSION')));
  tarball = fullfile(work, 'out', ['eif-' version '.tar.gz']);
  assert(exist(tarball, 'file') == 2, 'no %s: %s', tarball, out);
  [status, listing] = system(sprintf('tar tzf "%s"', tarball));
  assert(status == 0);
  for needed = {'DESCRIPTION', 'INDEX', 'COPYING', 'NEWS', 'inst/eif_version.m', 'inst/VERSION', ...
                'src/Makefile', 'src/cmake/flags.txt', 'src/help/eif_network.m'}
    assert(~isempty(strfind(listing, sprintf('eif-%s/%s\n', version, needed{1}))), 'the tarball lacks %s', needed{1});
  end
  [status, description] = system(sprintf('tar xzOf "%s" eif-%s/DESCRIPTION', tarball, version));
  assert(status == 0 && ~isempty(regexp(description, ['(?m)^Version: ' regexptranslate('escape', version) '$'], 'once')));
  assert(~isempty(regexp(description, '(?m)^License: BSD-3-Clause$', 'once')), description);
  [status, copying] = system(sprintf('tar xzOf "%s" eif-%s/COPYING', tarball, version));
  assert(status == 0 && ~isempty(strfind(copying, 'BSD 3-Clause License')));

  % In a fresh Octave, from another folder, with nothing of the build on
  % its path.
  elsewhere = fullfile(work, 'elsewhere');
  mkdir(elsewhere);
  script = fullfile(work, 'child.m');
  fid = fopen(script, 'w');
  fprintf(fid, '%s\n', child_code(work, tarball, version));
  fclose(fid);
  cli = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [status, log] = system(sprintf('cd "%s" && "%s" --no-gui --norc --quiet "%s" 2>&1', elsewhere, cli, script));
  assert(status == 0 && ~isempty(strfind(log, 'PACKAGE OK')), 'the package failed (%d): %s', status, log);
end

% What the fresh Octave runs: install, load, use and help, uninstall. The
% package lists are files of the test's own, and the install is local even
% as root, so that the machine's own list of packages is never written.
function code = child_code(work, tarball, version)
  prefix = fullfile(work, 'prefix');
  lines = {
    sprintf('mkdir(''%s'');', prefix)
    sprintf('pkg(''prefix'', ''%s'', ''%s'');', fullfile(prefix, 'share'), fullfile(prefix, 'arch'))
    sprintf('pkg(''local_list'', ''%s'');', fullfile(prefix, 'octave_packages'))
    sprintf('pkg(''global_list'', ''%s'');', fullfile(prefix, 'global_packages'))
    sprintf('pkg(''install'', ''-local'', ''%s'');', tarball)
    'assert(exist(''eif_network'') == 0, ''found before pkg load'');'
    'pkg(''load'', ''eif'');'
    sprintf('assert(eif_version(), ''%s'');', version)
    sprintf('assert(strncmp(which(''eif_network''), ''%s'', %d), which(''eif_network''));', prefix, numel(prefix))
    'index = regexp(fileread(fullfile(fileparts(which(''eif_version'')), ''packinfo'', ''INDEX'')), ''(?m)^ +(\w+)\s*$'', ''tokens'');'
    'for k = 1:numel(index)'
    '  name = index{k}{1};'
    '  assert(any(exist(name) == [2 3]), ''%s is not found'', name);'
    '  text = strtrim(get_help_text(name));'
    '  assert(strncmp(text, [upper(name) ''  ''], numel(name) + 2), ''help %s: %s'', name, text(1:min(end, 60)));'
    'end'
    'for p = {''eif_network'', ''eif_rate'', ''eif_response'', ''eif_spectrum''}'
    '  assert(exist(p{1}) == 3, ''%s is not the plug-in'', p{1});'
    'end'
    'Ncells = [80 20]; p0 = 0.1; J = [4 -16; 6 -16];'
    '[wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J, ''Seed'', 1);'
    'o = [1 1]; Ntot = 100;'
    '[rates, times] = eif_network(500, 5000, 100, 2, Ntot, Ncells, 0.1, zeros(1, Ntot), p0 * ones(2), J, [3 4], 10 * o, -65 * o, -30 * o, -65 * o, 2 * o, wind, wpost, wval, pinds, 0, [12 10], 22 * o, 2 * o, -50 * o, [10 10], 10, 0, 1e5, ''Seed'', 3);'
    'assert(numel(rates) == Ntot && nnz(times) > 100, ''the first network did not fire'');'
    'r0 = eif_rate(-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.035);'
    'assert(abs(1000 * r0 - 15.41) < 0.01, ''eif_rate gave %g Hz'', 1000 * r0);'
    'pkg(''unload'', ''eif'');'
    'pkg(''uninstall'', ''-local'', ''eif'');'
    'assert(exist(''eif_network'') == 0, ''still found after pkg uninstall'');'
    sprintf('assert(isempty(dir(fullfile(''%s'', ''eif-*''))) && isempty(dir(fullfile(''%s'', ''eif-*''))), ''left behind'');', ...
            fullfile(prefix, 'share'), fullfile(prefix, 'arch'))
    'disp(''PACKAGE OK'');'
  };
  code = strjoin(lines', "\n");
end
