function tests = test_seeds(mode, file)
%TEST_SEEDS  Seeds, options and sweeps of eif_network, run in GNU Octave.
%   tests = test_seeds() returns handles to the cases.
%   test_seeds(MODE, FILE) is what a case runs in a fresh Octave process:
%   one sequence of calls, whose outputs go to FILE.
  if nargin == 2
    run_child(mode, file);
    tests = {};
    return;
  end
  tests = {@same_seed_same_run_different_seeds_differ, ...
           @same_seed_across_fresh_processes_in_either_order, ...
           @seeded_call_leaves_the_next_seedless_call_alone, ...
           @options_are_refused_by_name, ...
           @sweep_with_two_workers_equals_the_serial_sweep, ...
           @sweep_over_a_parameter_table, ...
           @progress_shows_lines_on_a_long_run_only, ...
           @job_array_example_runs_by_hand};
end

% Six neurons, two populations, coupled, with private and common noise.
function a = network_args()
  a = six_neuron_args();
end

function out = run_network(a)
  [out.rates, out.times, out.ids] = eif_network(a{:});
end

function assert_same(a, b, what)
  assert(isequal(a.rates, b.rates) && isequal(a.times, b.times) && isequal(a.ids, b.ids), ...
         'outputs differ: %s', what);
end

function same_seed_same_run_different_seeds_differ()
  a = network_args();
  first = run_network([a, {'Seed', 7}]);
  assert(nnz(first.times) > 20, 'the network should fire');
  % A seedless call between the two changes nothing of the second.
  run_network(a);
  assert_same(run_network([a, {'seed', 7}]), first, 'seed 7 twice');
  for s = [8, 2^31, 2^32 - 1]
    other = run_network([a, {'Seed', s}]);
    assert(~isequal(other.times, first.times), 'seeds 7 and %d gave the same spikes', s);
  end
  % The library takes seed 0 as seed 1.
  assert_same(run_network([a, {'Seed', 0}]), run_network([a, {'Seed', 1}]), 'seeds 0 and 1');
end

% A seeded run is the same in a fresh process, whichever run comes first
% there, and the same as in this process.
function same_seed_across_fresh_processes_in_either_order()
  here = run_network([network_args(), {'Seed', 2^31}]);
  ab = in_fresh_octave('test_seeds', 'seeds_a_then_b');
  ba = in_fresh_octave('test_seeds', 'seeds_b_then_a');
  assert_same(ab.a, ba.a, 'seed 2^31 in either order');
  assert_same(ab.b, ba.b, 'seed 2^32-1 in either order');
  assert_same(ab.a, here, 'seed 2^31 here and in a fresh process');
  assert(~isequal(ab.a.times, ab.b.times));
end

% Fresh process A: a one-step call that leaves a cached deviate, then a
% seedless run. B: the same with a seeded call between the two. C: with a
% seedless one-step call between, which uses up the cached deviate. B must
% give A's run exactly; C shows that the comparison can fail.
function seeded_call_leaves_the_next_seedless_call_alone()
  a = in_fresh_octave('test_seeds', 'cache_then_seedless');
  b = in_fresh_octave('test_seeds', 'cache_seeded_then_seedless');
  c = in_fresh_octave('test_seeds', 'cache_used_then_seedless');
  assert(nnz(a.run.times) > 10, 'the neuron should fire');
  assert_same(b.run, a.run, 'seedless run after a seeded call');
  assert(~isequal(c.run.times, a.run.times));
end

function options_are_refused_by_name()
  a = single_neuron_args(8, 0);
  cases = {{'Sed', 1}, 'eif_network:unknownOption', ...
               'input 29: unknown option ''Sed''; the options are Seed, Progress, Threads'; ...
           {3}, 'eif_network:unknownOption', ...
               'input 29 must be the name of an option (Seed, Progress, Threads); it is 3'; ...
           {'Seed'}, 'eif_network:missingSeed', 'option Seed (input 29) has no value after it'; ...
           {'Seed', 2.5}, 'eif_network:badSeed', ...
               'option Seed (input 30) must be a whole number in 0 .. 4294967295; it is 2.5'; ...
           {'Seed', 2^32}, 'eif_network:badSeed', ...
               'option Seed (input 30) must be a whole number in 0 .. 4294967295; it is 4294967296'; ...
           {'Seed', -1}, 'eif_network:badSeed', ...
               'option Seed (input 30) must be a whole number in 0 .. 4294967295; it is -1'; ...
           {'Seed', '1'}, 'eif_network:badSeed', ...
               'option Seed (input 30) must be a whole number in 0 .. 4294967295; it is of class char'; ...
           {'Seed', 1, 'PROGRESS', 'on'}, 'eif_network:badProgress', ...
               'option Progress (input 32) must be true or false (logical, or 0 or 1); it is of class char'};
  for k = 1:size(cases, 1)
    args = [a, cases{k, 1}];
    assert_error(@() eif_network(args{:}), cases{k, 2}, cases{k, 3});
  end
  % Integer classes are read for their value.
  assert_same(run_network([a, {'Seed', uint32(4294967295)}]), run_network([a, {'Seed', 2^32 - 1}]), ...
              'a uint32 seed');
end

function sweep_with_two_workers_equals_the_serial_sweep()
  assert(~isempty(pkg('list', 'parallel')), ...
         'the parallel package is not installed (Debian: octave-parallel)');
  a = network_args();
  seeds = [0 1 2^31 2^32-1];
  parallel = eif_sweep(a, seeds, 'Workers', 2);
  serial = eif_sweep(a, seeds, 'Mode', 'serial');
  assert(strcmp(parallel.mode, 'pararrayfun') && strcmp(serial.mode, 'serial'));
  assert(isequal(parallel, setfield(serial, 'mode', 'pararrayfun')), 'the sweeps differ');
  assert(isequal(size(serial.rates), [4 6]) && isequal(size(serial.times), [4 1000]));
  assert(isequal(serial.seeds, seeds(:)));
  % Each row is the run of its seed on its own.
  for k = 1:numel(seeds)
    one = run_network([a, {'Seed', seeds(k)}]);
    assert(isequal(serial.rates(k, :), one.rates) && isequal(serial.times(k, :), one.times) && ...
           isequal(serial.ids(k, :), one.ids), 'row %d', k);
  end
end

% Rows of a table set inputs by position (counted from 1); one seed serves
% every row, so the rows differ in their parameters only.
function sweep_over_a_parameter_table()
  a = network_args();
  out = eif_sweep(a, 5, 'Inputs', [22 28], 'Values', {[16 15], 2; [18 17], 0}, 'Mode', 'serial');
  assert(isequal(out.seeds, [5; 5]));
  b = a;
  b{22} = [18 17];
  b{28} = 0;
  second = run_network([b, {'Seed', 5}]);
  assert(isequal(out.times(2, :), second.times) && isequal(out.rates(2, :), second.rates));
  first = run_network([a, {'Seed', 5}]);
  assert(isequal(out.times(1, :), first.times));
  assert_error(@() eif_sweep(a, [1 2 3], 'Inputs', 22, 'Values', [1; 2]), 'eif_sweep:badSeeds', ...
               'give one seed, or one seed per row of Values (2)');
  assert_error(@() eif_sweep(a, 1.5), 'eif_sweep:badSeeds', ...
               'seeds must be whole numbers in 0 .. 4294967295');
end

% A run of about three seconds prints lines in the documented form; a short
% one prints nothing. The length is set from a timed run, and doubled while
% nothing is printed (the machine may have been busy while it was timed).
function progress_shows_lines_on_a_long_run_only()
  q = no_neuron_args(1e6);
  tic;
  eif_network(q{:}, 'Seed', 1);
  per_step = toc / 1e6;
  quiet = evalc('eif_network(q{:}, ''Seed'', 1, ''Progress'', true);');
  assert(isempty(quiet), 'a short run printed: %s', quiet);
  q{2} = min(2^31 - 1, round(3 / max(per_step, 1e-9)));
  % The steps are sized from the short run's pace; a machine that speeds up
  % meanwhile can end the run before the first line: then twice as long.
  for attempt = 1:4
    tic;
    text = evalc('eif_network(q{:}, ''Seed'', 1, ''Progress'', true);');
    took = toc;
    lines = strsplit(strtrim(text), "\n");
    if ~isempty(text) && numel(lines) >= 2
      break;
    end
    q{2} = min(2^31 - 1, 2 * q{2});
  end
  assert(numel(lines) >= 2, 'a run of %.1f s printed: %s', took, text);
  for k = 1:numel(lines) - 1
    assert(~isempty(regexp(lines{k}, ['^eif_network: +[0-9.]+% of [0-9]+ steps, t = [0-9.]+ ms, ' ...
                                      '[0-9.]+ s elapsed, about [0-9.]+ s left, [0-9]+ spikes$'], 'once')), ...
           'line %d: %s', k, lines{k});
  end
  assert(~isempty(regexp(lines{end}, sprintf(['^eif_network: done, %d of %d steps, t = [0-9.]+ ms, ' ...
                                               '[0-9.]+ s, 0 spikes$'], q{2}, q{2}), 'once')), ...
         'last line: %s', lines{end});
end

% The Slurm example on this machine: two array tasks with the index set by
% hand, then the gather step, give the rows of a sweep over the same seeds.
function job_array_example_runs_by_hand()
  examples = fullfile(fileparts(fileparts(fileparts(mfilename('fullpath')))), 'examples');
  results = tempname();
  cleanup = onCleanup(@() remove_folder(results));
  env = sprintf('EIF_PLUGINS="%s" EIF_RESULTS="%s" OCTAVE_CLI="%s"', fileparts(which('eif_network')), ...
                results, fullfile(OCTAVE_HOME(), 'bin', 'octave-cli'));
  for seed = [2 1]
    [status, log] = system(sprintf('SLURM_ARRAY_TASK_ID=%d %s bash "%s/eif_seed_array.sh" 2>&1', ...
                                   seed, env, examples));
    assert(status == 0, 'task %d failed: %s', seed, log);
  end
  [status, log] = system(sprintf('%s bash "%s/eif_seed_array.sh" gather 2>&1', env, examples));
  assert(status == 0, 'gather failed: %s', log);
  gathered = load(fullfile(results, 'trials.mat'));
  addpath(examples);
  sweep = eif_sweep(eif_trial_inputs(), [1 2]);
  assert(isequal(gathered.seeds, [1; 2]));
  assert(isequal(gathered.rates, sweep.rates) && isequal(gathered.times, sweep.times) && ...
         isequal(gathered.ids, sweep.ids), 'the job array differs from the sweep');
  assert(nnz(sweep.times(1, :)) > 1000, 'the example network should fire');
end

function run_child(mode, file)
  a = network_args();
  one_step = no_neuron_args(1);
  switch mode
    case 'seeds_a_then_b'
      a_run = run_network([a, {'Seed', 2^31}]);
      b_run = run_network([a, {'Seed', 2^32 - 1}]);
    case 'seeds_b_then_a'
      b_run = run_network([a, {'Seed', 2^32 - 1}]);
      a_run = run_network([a, {'Seed', 2^31}]);
    case 'cache_then_seedless'
      eif_network(one_step{:});
    case 'cache_seeded_then_seedless'
      eif_network(one_step{:});
      run_network([a, {'Seed', 3}]);
    case 'cache_used_then_seedless'
      eif_network(one_step{:});
      eif_network(one_step{:});
  end
  if strncmp(mode, 'seeds', 5)
    a = a_run;
    b = b_run;
    save('-binary', file, 'a', 'b');
  else
    run = run_network(single_neuron_args(8, 0));
    save('-binary', file, 'run');
  end
end
