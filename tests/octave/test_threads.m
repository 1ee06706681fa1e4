function tests = test_threads(mode, file)
%TEST_THREADS  eif_network's 'Threads' option, run in GNU Octave.
%   tests = test_threads() returns handles to the cases.
%   test_threads(MODE, FILE) is what a case runs in a fresh Octave process:
%   two seedless calls, the first on MODE threads, and rand() after them;
%   the outputs go to FILE.
  if nargin == 2
    a = network_args(300);
    first = run_network(a, 'Threads', str2double(mode));
    second = run_network(a);
    save('-binary', file, 'first', 'second');
    tests = {};
    return;
  end
  tests = {@every_thread_count_gives_the_same_bits, ...
           @threads_leave_the_shared_generator_where_one_thread_does, ...
           @threads_as_they_pay_give_the_same_bits};
end

% 3000 coupled neurons (or Ntot) in two populations, with private and common
% noise: a dozen runs of neurons, so that up to 7 threads each get some.
function a = network_args(Nt, Ntot)
  if nargin < 2
    Ntot = 3000;
  end
  nE = 0.8 * Ntot;
  [wind, wpost, wval] = ring_synapses(Ntot, nE);
  a = {Nt * 0.1, Nt, 2, 2, Ntot, [nE Ntot-nE], 0.1, zeros(1, Ntot), zeros(2), zeros(2), ...
       [5 8], [10 12], [-65 -65], [-50 -50], [-60 -62], [2 1], ...
       wind, wpost, wval, [0 nE Ntot], [], [16 15], [6 5], [2 2.5], [-55 -54], [3 2], ...
       3, 2, 100000};
end

% Each neuron excites (or inhibits) its next three neighbours, then the
% padding entry that is never delivered.
function [wind, wpost, wval] = ring_synapses(Ntot, nE)
  m = (0:Ntot-1)';
  wpost = [mod(m + 1, Ntot), mod(m + 2, Ntot), mod(m + 3, Ntot), zeros(Ntot, 1)]';
  w = 0.5 * ones(Ntot, 1);
  w(m >= nE) = -1;
  wval = [w, w, w, zeros(Ntot, 1)]';
  wpost = wpost(:)';
  wval = wval(:)';
  wind = 4 * (0:Ntot);
end

function out = run_network(a, varargin)
  [out.rates, out.times, out.ids] = eif_network(a{:}, varargin{:});
end

% Per row: what the network is, its inputs and the seed.
function cases = thread_cases()
  cases = {
    '3000 coupled neurons', network_args(300), 17;
    % Reset 1 mV below the threshold and a delay of 5 steps: each neuron
    % crosses again before its first spike is delivered, so deliveries fall
    % due while both neurons are refractory, in steps where the one run of
    % neurons has none free.
    'two refractory neurons with spikes due', ...
    {50, 500, 0, 1, 2, 2, 0.1, zeros(1, 2), 0, 0, [5 5], 10, -65, -50, -51, 1, [0 1 2], [0 0], [0 0], [0 2], [], ...
     30, 8, 2, -55, 5, 5, 0, 10000}, 1;
  };
end

% A run takes at most one thread per 2500 neurons and no more than the
% cores it may use; EIF_THREADS_EXACT=1 makes it take the threads asked for,
% so that these small networks run on every count below.
function cleanup = exact_threads()
  setenv('EIF_THREADS_EXACT', '1');
  cleanup = onCleanup(@() unsetenv('EIF_THREADS_EXACT'));
end

function every_thread_count_gives_the_same_bits()
  exact = exact_threads();
  cases = thread_cases();
  for c = 1:size(cases, 1)
    [what, a, seed] = cases{c, :};
    one = run_network(a, 'Seed', seed);
    assert(sum(one.rates) > 0, '%s: the network should spike', what);
    for k = [2 3 4 7]
      many = run_network(a, 'Seed', seed, 'Threads', k);
      assert(isequal(one.rates, many.rates) && isequal(one.times, many.times) && isequal(one.ids, many.ids), ...
             '%s: outputs differ with %d threads', what, k);
    end
  end
end

% In fresh processes: a seedless call on 1, 3 or 4 threads, then one on one
% thread. The first calls agree, and so do the second ones, which start
% where the first left the plug-in's generator and rand().
function threads_leave_the_shared_generator_where_one_thread_does()
  exact = exact_threads();
  one = in_fresh_octave('test_threads', '1');
  assert(~isequal(one.first.times, one.second.times), 'the two calls should draw different noise');
  for k = {'3', '4'}
    many = in_fresh_octave('test_threads', k{1});
    assert(isequal(many.first, one.first), 'the first call differs on %s threads', k{1});
    assert(isequal(many.second, one.second), 'the call after one on %s threads differs', k{1});
  end
end

% Without the variable: 'Threads' not given, and more threads than the work
% or the cores pay for, are the same bits as one thread; 10^4 neurons take
% up to 4 threads where the cores are there.
function threads_as_they_pay_give_the_same_bits()
  cases = thread_cases();
  [what, a, seed] = cases{1, :};
  big = network_args(100, 10000);
  for network = {{what, a}, {'10^4 coupled neurons', big}}
    [what, a] = network{1}{:};
    one = run_network(a, 'Seed', seed, 'Threads', 1);
    assert(sum(one.rates) > 0, '%s: the network should spike', what);
    for extra = {{}, {'Threads', 7}, {'Threads', 1024}}
      many = run_network(a, 'Seed', seed, extra{1}{:});
      assert(isequal(one, many), '%s: outputs differ', what);
    end
  end
end
