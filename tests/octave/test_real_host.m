function tests = test_real_host(mode, plugin_dir, file)
%TEST_REAL_HOST  Checks that need a real Octave process of their own.
%   tests = test_real_host() returns handles to the cases.
%   test_real_host('call_each', PLUGIN_DIR, FILE) is what a child Octave runs:
%   one call of each plug-in found in PLUGIN_DIR, whose outputs go to FILE.
  if nargin == 3
    call_each(plugin_dir, file);
    tests = {};
    return;
  end
  tests = {@ctrl_c_ends_a_long_network_call_and_the_session_goes_on, ...
           @build_mex_builds_the_same_plugins};
end

% A long eif_network call in an interactive Octave (the state a user's
% session is in) gets SIGINT: the call ends, Octave is back at its prompt,
% and the next command runs in the same process.
function ctrl_c_ends_a_long_network_call_and_the_session_goes_on()
  work = tempname();
  mkdir(work);
  cleanup = onCleanup(@() remove_tree(work));
  started = fullfile(work, 'started');
  out = fullfile(work, 'out.txt');
  fifo = fullfile(work, 'commands');
  % 2e9 steps without neurons: about a minute, far longer than the check.
  long_call = sprintf(['addpath(''%s''); a = {10, 2e9, 0, 1, 0, 0, 0.1, zeros(1, 0), 0, 0, 5, 10, ' ...
                       '-65, -50, -60, 2, 0, zeros(1, 0), zeros(1, 0), [0 0], [], 0, 1, 2, -55, 0, ' ...
                       '0, 1, 10}; fclose(fopen(''%s'', ''w'')); eif_network(a{:}); disp(''returned'')'], ...
                      plugin_folder(), started);
  next_command = 'printf(''rate %.6f\n'', eif_rate(-55, 5, 2, -65, -50, -10, 2, 10, -100, 0.1)); exit(7)';
  script = fullfile(work, 'interrupt.sh');
  fid = fopen(script, 'w');
  fprintf(fid, 'mkfifo "%s"\n', fifo);
  fprintf(fid, '"%s" --no-gui --norc --quiet --interactive --no-line-editing < "%s" > "%s" 2>&1 &\n', ...
          octave_cli(), fifo, out);
  fprintf(fid, 'pid=$!\nexec 3> "%s"\n', fifo);
  fprintf(fid, 'cat <<''EOF'' >&3\n%s\nEOF\n', long_call);
  % Wait for the call to begin (at most 60 s), then half a second more.
  fprintf(fid, 'for i in $(seq 1200); do [ -e "%s" ] && break; sleep 0.05; done\n', started);
  fprintf(fid, 'sleep 0.5\nkill -INT $pid\n');
  fprintf(fid, 'cat <<''EOF'' >&3\n%s\nEOF\n', next_command);
  fprintf(fid, 'exec 3>&-\n');
  % A session that does not come back is killed after 30 s: the case fails.
  fprintf(fid, 'for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done\n');
  fprintf(fid, 'kill -KILL $pid 2>/dev/null\nwait $pid\n');
  fclose(fid);
  tic;
  status = system(sprintf('bash "%s"', script));
  elapsed = toc;
  log = fileread(out);
  assert(exist(started, 'file') == 2, 'the long call never began: %s', log);
  assert(status == 7, 'the session did not run the next command (status %d): %s', status, log);
  assert(isempty(strfind(log, 'returned')), 'the long call was not interrupted: %s', log);
  assert(~isempty(strfind(log, 'rate 0.012261')), 'no result from the next command: %s', log);
  assert(elapsed < 30, 'the interrupt took %.1f s', elapsed);
end

% matlab/build_mex.m builds the four plug-ins in Octave; built into a
% temporary copy of the tree, each gives the same bits as the CMake-built
% one on the same call.
function build_mex_builds_the_same_plugins()
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  work = tempname();
  mkdir(work);
  cleanup = onCleanup(@() remove_tree(work));
  % build_mex puts the plug-ins beside itself and finds the sources one
  % folder up, so a copy of it with links to the sources builds out of tree.
  mkdir(fullfile(work, 'matlab'));
  for file = {'build_mex.m', 'eif_plugins.m', 'eif_plugins.txt'}
    copyfile(fullfile(root, 'matlab', file{1}), fullfile(work, 'matlab'));
  end
  for folder = {'common', 'network', 'threshold', 'gateway', 'mex', 'cmake'}
    [status, log] = system(sprintf('ln -s "%s" "%s"', fullfile(root, folder{1}), fullfile(work, folder{1})));
    assert(status == 0, log);
  end
  built = fullfile(work, 'matlab');
  [status, log] = run_octave(sprintf('addpath(''%s''); build_mex();', built));
  assert(status == 0, 'build_mex failed: %s', log);
  names = eif_plugins();
  for k = 1:numel(names)
    assert(isfile(fullfile(built, [names{k} '.' mexext()])), 'build_mex made no %s', names{k});
  end
  ours = outputs_of(built, work, 'ours');
  reference = outputs_of(plugin_folder(), work, 'reference');
  for k = 1:numel(names)
    a = ours.(names{k});
    assert(isfield(ours, names{k}), '%s was not called', names{k});
    b = reference.(names{k});
    assert(numel(a) == numel(b), '%s: outputs differ in number', names{k});
    for j = 1:numel(a)
      assert(same_bits(a{j}, b{j}), '%s: output %d differs from the CMake-built plug-in', names{k}, j);
    end
  end
end

% Outputs of one call of each plug-in in PLUGIN_DIR, made by a fresh Octave
% (so that eif_network starts from the generator's load state and rand()'s
% default sequence).
function out = outputs_of(plugin_dir, work, tag)
  file = fullfile(work, [tag '.bin']);
  [status, log] = run_octave(sprintf('addpath(''%s''); test_real_host(''call_each'', ''%s'', ''%s'');', ...
                                     fileparts(mfilename('fullpath')), plugin_dir, file));
  assert(status == 0 && exist(file, 'file') == 2, 'child Octave failed: %s', log);
  out = load(file);
end

function call_each(plugin_dir, file)
  addpath(plugin_dir);
  cell_args = {-53.3, 4.1, 1.7, -58.9, -50.5, -40.0, 1.3, 11.3, -90.0, 0.07};
  freqs = logspace(-3, 0.5, 37);
  r0 = eif_rate(cell_args{:});
  [rates, times, ids] = eif_network(100, 1000, 10, 2, 4, zeros(1, 2), 0.1, zeros(1, 4), zeros(2), ...
                                    zeros(2), [5 8], [10 12], [-65 -65], [-50 -50], [-60 -62], [2 1], ...
                                    [0 4 8 12 16], [1 2 3 99 0 2 3 99 0 1 3 99 0 1 2 99], ...
                                    [0.5 0.5 0.5 7 0.5 0.5 0.5 7 -1 -1 -1 7 -1 -1 -1 7], [0 2 4], [], ...
                                    [20 18], [5 4], [2 2.5], [-55 -54], [1 2], 3, 2, 200);
  s.eif_network = {rates, times, ids};
  s.eif_rate = {r0};
  s.eif_response = {eif_response(freqs, cell_args{:}, 0.3)};
  s.eif_spectrum = {eif_spectrum(freqs, cell_args{:}, r0)};
  save('-binary', file, '-struct', 's');
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && isreal(a) == isreal(b) && ...
         isequal(typecast(real(a(:)), 'uint64'), typecast(real(b(:)), 'uint64')) && ...
         isequal(typecast(imag(a(:)), 'uint64'), typecast(imag(b(:)), 'uint64'));
end

function [status, log] = run_octave(code)
  [status, log] = system(sprintf('"%s" --no-gui --norc --quiet --eval "%s" 2>&1', octave_cli(), code));
end

function cli = octave_cli()
  cli = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
end

function dir = plugin_folder()
  dir = fileparts(which('eif_network'));
end

% rm does not follow the links into the source tree.
function remove_tree(work)
  system(sprintf('rm -rf "%s"', work));
end
