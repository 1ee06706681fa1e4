function tests = test_simulate(mode, file)
%TEST_SIMULATE  eif_simulate's seed and pass-through options, and the
%   refusal of networks that cannot fit before anything is drawn.
%   test_simulate(MODE, FILE) is what a case runs in a fresh Octave process.
  if nargin == 2
    run_child(mode, file);
    tests = {};
    return;
  end
  tests = {@seed_makes_the_whole_run_repeatable, ...
           @seeded_table_is_the_documented_stream, ...
           @progress_and_threads_pass_through, ...
           @networks_that_cannot_fit_are_refused_before_drawing, ...
           @scalar_p0_and_J_serve_every_pair};
end

function net = small_net()
  net = struct('N', [160 40], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, ...
      'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 22, ...
      'taurise', [1 2], 'p0', 0.1, 'J', [1.5 -4; 3 -4]);
end

function out = simulate(varargin)
  [out.rates, out.times, out.ids, out.built] = eif_simulate(small_net(), 500, varargin{:});
end

% Same seed: the same table and the same spikes, here after other draws of
% the host's rand, and in a fresh process; the caller's rand is untouched.
function seed_makes_the_whole_run_repeatable()
  rand('state', 9);
  expected_next = rand(1, 5);
  rand('state', 9);
  first = simulate('Seed', 4);
  assert(isequal(rand(1, 5), expected_next), 'the seeded call moved the host''s rand');
  rand('seed', 2);
  second = simulate('Seed', 4);
  assert(nnz(first.times) > 100, 'the network should fire');
  assert(isequal(first, second), 'two calls with seed 4 differ');
  fresh = in_fresh_octave('test_simulate', 'seed_4');
  assert(isequal(fresh.run, first), 'seed 4 differs in a fresh process');
  other = simulate('Seed', 5);
  assert(~isequal(other.built.synapses.wpost, first.built.synapses.wpost), 'seeds 4 and 5 drew one table');
  % The raw call of built gives the run again.
  b = first.built;
  [rates, times] = eif_network(b.inputs{:}, b.options{:});
  assert(isequal(rates, first.rates) && isequal(times(1:nnz(times)), first.times));
end

% The table of seed s is eif_synapses_random drawn from rand('state', [s
% 1162430000]), as help eif_rand_stream states.
function seeded_table_is_the_documented_stream()
  net = small_net();
  run = simulate('Seed', 2^32 - 1);
  rand('state', [2^32 - 1, 1162430000]);
  [wind, wpost, wval, pinds] = eif_synapses_random(net.N, 0.1 * ones(2), net.J);
  assert(isequal(run.built.synapses, struct('wind', wind, 'wpost', wpost, 'wval', wval, 'pinds', pinds)));
end

function progress_and_threads_pass_through()
  one = simulate('Seed', 3);
  threaded = simulate('Seed', 3, 'Threads', 2, 'progress', false);
  assert(isequal(threaded.built.options, {'Seed', 3, 'Threads', 2, 'Progress', false}));
  threaded.built.options = one.built.options;
  assert(isequal(threaded, one), 'two threads changed the run');
  assert_error(@() simulate('Threads', 0), 'eif_network:badThreads', ...
               'option Threads (input 30) must be a whole number in 1 .. 1024; it is 0');
  assert_error(@() simulate('Progress', 'yes'), 'eif_network:badProgress', ...
               'option Progress (input 30) must be true or false (logical, or 0 or 1); it is of class char');
end

% Refused at once, with the parts and their bytes: the builder's 32-bit
% limit before it draws, and memory beyond this machine's.
function networks_that_cannot_fit_are_refused_before_drawing()
  assert_error(@() eif_synapses_random(1e5, 1, 1), 'eif_synapses_random:badInput', ...
               ['The table would have about 10000000000 entries (9999900000 synapses expected and one ' ...
                'padding entry per neuron), more than 32-bit indices can address (2147483647).']);
  ram = eif_check_memory();
  % 1.6e9 synapses: within 32 bits, about 122 GB to draw.
  if ~isempty(ram) && ram < 1e11
    tic;
    try
      eif_synapses_random([3e4 1e4], 1, 1);
      error('test:noError', 'no error');
    catch err
      assert(err.identifier, 'eif_synapses_random:outOfMemory');
      assert(~isempty(strfind(err.message, ['the call needs 121597440000 bytes, more than the ' ...
          sprintf('%.0f', ram) ' bytes this machine can hold: the 1599960000 synapses expected'])), err.message);
      assert(~isempty(strfind(err.message, ...
          '; the table of 1600000000 entries (wpost int32, wval double), 19200000000 bytes')), err.message);
    end
    big = small_net();
    big.N = [8e5 2e5];
    big.p0 = 0.001;
    try
      eif_simulate(big, 1000, 'Seed', 1);
      error('test:noError', 'no error');
    catch err
      assert(err.identifier, 'eif_simulate:outOfMemory');
      for part = {'drawing the 999999000 synapses expected, 63999936000 bytes', ...
                  'the spike record of maxns = 100000000 entries (times and ids), 3200000000 bytes'}
        assert(~isempty(strfind(err.message, part{1})), err.message);
      end
    end
    assert(toc < 10, 'the refusals took %.1f s', toc);
  end
end

% A single value of p0 or J serves every pair, as in eif_check_network.
function scalar_p0_and_J_serve_every_pair()
  for seed = [1 2]
    [a1, b1, c1, d1] = eif_synapses_random([30 10], 0.2, -2, 'Seed', seed);
    [a2, b2, c2, d2] = eif_synapses_random([30 10], 0.2 * ones(2), -2 * ones(2), false, 'Seed', seed);
    assert(isequal(a1, a2) && isequal(b1, b2) && isequal(c1, c2) && isequal(d1, d2));
  end
  assert(nnz(c1) > 50 && all(c1(c1 ~= 0) == -2));
end

function run_child(mode, file)
  switch mode
    case 'seed_4'
      run = simulate('Seed', 4);
  end
  save('-binary', file, 'run');
end
