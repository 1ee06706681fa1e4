function tests = test_eif_network(mode, file)
%TEST_EIF_NETWORK  Cases of the eif_network plug-in, run in GNU Octave.
%   tests = test_eif_network() returns handles to the cases.
%   test_eif_network(MODE, FILE) is what the generator case runs in a fresh
%   Octave process: one sequence of calls, whose outputs go to FILE.
  if nargin == 2
    run_child(mode, file);
    tests = {};
    return;
  end
  tests = {@valid_network, @each_size_check_has_its_message, ...
           @lowest_bad_input_is_reported, @out_of_contract_calls_are_refused, ...
           @reads_scalars_as_the_host_converts_them, @refuses_scalars_that_hold_no_number, ...
           @full_record_warns_and_returns, @neuron_outside_populations_fails, ...
           @one_output, @generator_carries_over_between_calls, ...
           @other_signals_do_not_stop_a_run};
end

% Four neurons in two populations; neuron m delivers entries 4m .. 4m+2, and
% entry 4m+3 (target 99) is never delivered.
function a = base_args()
  a = {100, 1000, 10, 2, 4, zeros(1, 2), 0.1, zeros(1, 4), zeros(2), zeros(2), ...
       [5 8], [10 12], [-65 -65], [-50 -50], [-60 -62], [2 1], ...
       [0 4 8 12 16], [1 2 3 99 0 2 3 99 0 1 3 99 0 1 2 99], ...
       [0.5 0.5 0.5 7 0.5 0.5 0.5 7 -1 -1 -1 7 -1 -1 -1 7], [0 2 4], [], ...
       [20 18], [5 4], [2 2.5], [-55 -54], [1 2], 3, 2, 200};
end

% The call with input POSITION (counted from 0) replaced by VALUE.
function a = with_input(a, position, value)
  a{position + 1} = value;
end

function valid_network()
  a = base_args();
  [rates, times, ids] = eif_network(a{:});
  assert(isa(rates, 'double') && isreal(rates) && isequal(size(rates), [1 4]));
  assert(isequal(size(times), [1 200]) && isequal(size(ids), [1 200]));
  ns = nnz(times);
  assert(ns > 10, 'the network should fire');
  assert(all(diff(times(1:ns)) >= 0));
  assert(all(ismember(ids(1:ns), 0:3)));
  % Delivery times are whole steps of dt = 0.1.
  assert(max(abs(times(1:ns) / 0.1 - round(times(1:ns) / 0.1))) < 1e-9);
  % Rates: spikes after (int)Tburn = 10, per (100 - 10) ms, in spikes/s.
  counted = arrayfun(@(m) sum(ids(1:ns) == m & times(1:ns) > 10), 0:3);
  assert(rates, counted * 1000 / 90);
end

% Every size check with its message, and every class refusal, as the
% description of the inputs that the gateway walks says.
function each_size_check_has_its_message()
  assert_input_refusals('eif_network', base_args());
end

function lowest_bad_input_is_reported()
  a = with_input(with_input(base_args(), 10, 1), 21, 1);
  assert_error(@() eif_network(a{:}), 'eif_network:badSize', 'taurise should be 1xNpop or Npopx1');
  a = with_input(base_args(), 3, -1);
  assert_error(@() eif_network(a{:}), 'eif_network:badSize', 'Ncells should be Npopx1 or 1xNpop');
  a = with_input(base_args(), 3, NaN);
  assert_error(@() eif_network(a{:}), 'eif_network:badSize', 'Ncells should be Npopx1 or 1xNpop');
  a = with_input(base_args(), 4, -3);
  assert_error(@() eif_network(a{:}), 'eif_network:badSize', 'rates should be 1xNtot or Ntotx1');
  % dt (input 6) is taken after the check of Ncells and before that of rates.
  a = with_input(with_input(base_args(), 5, zeros(3)), 6, []);
  assert_error(@() eif_network(a{:}), 'eif_network:badSize', 'Ncells should be Npopx1 or 1xNpop');
  a = with_input(with_input(base_args(), 6, []), 7, [1 2 3]);
  assert_error(@() eif_network(a{:}), 'eif_network:notScalar', ...
               'dt (input 6) must be a numeric scalar; it is empty');
  a = with_input(with_input(base_args(), 25, [1 2 3]), 26, {3});
  assert_error(@() eif_network(a{:}), 'eif_network:badSize', 'tauDelay should be Npopx1 or 1xNpop');
end

function reads_scalars_as_the_host_converts_them()
  % Without noise the run does not depend on the generator, so a call with a
  % converted scalar must give exactly the call with the double it is read as.
  quiet = with_input(with_input(base_args(), 22, [0 0]), 27, 0);
  % Input, the value as passed, the double it is read as.
  cases = {0,  single(99.7),     double(single(99.7)); ...
           1,  int32(600),       600; ...
           3,  2 + 5i,           2; ...
           4,  uint16(4),        4; ...
           6,  0.05 - 1i,        0.05; ...
           26, char(5),          5; ...
           27, false,            0; ...
           28, int32([150 7]),   150};
  [r0, t0] = eif_network(quiet{:});
  assert(nnz(t0) > 10, 'the noiseless network should fire');
  for k = 1:size(cases, 1)
    a = with_input(quiet, cases{k, 1}, cases{k, 2});
    b = with_input(quiet, cases{k, 1}, cases{k, 3});
    [r1, t1, i1] = eif_network(a{:});
    [r2, t2, i2] = eif_network(b{:});
    assert(isequal(r1, r2) && isequal(t1, t2) && isequal(i1, i2), 'case %d', k);
  end
end

function refuses_scalars_that_hold_no_number()
  cases = {0,  [],              'T (input 0) must be a numeric scalar; it is empty'; ...
           3,  {2},             'Npop (input 3) must be a numeric scalar; it is a cell array'; ...
           6,  struct('dt', 1), 'dt (input 6) must be a numeric scalar; it is a struct'; ...
           26, @sin,            'maxDelay (input 26) must be a numeric scalar; it is a function handle'; ...
           28, zeros(0, 1, 'int32'), 'maxns (input 28) must be a numeric scalar; it is empty'};
  for k = 1:size(cases, 1)
    a = with_input(base_args(), cases{k, 1}, cases{k, 2});
    assert_error(@() eif_network(a{:}), 'eif_network:notScalar', cases{k, 3});
  end
end

function out_of_contract_calls_are_refused()
  a = base_args();
  assert_error(@() eif_network(a{1:28}), 'eif_network:notEnoughInputs', ...
               '29 inputs are needed, 28 were given');
  cases = {10, int32([5 8]), 'eif_network:notDouble', ...
               'taurise (input 10) must be a full double array; it is int32'; ...
           18, sparse(ones(1, 16)), 'eif_network:notDouble', ...
               'wval (input 18) must be a full double array; it is sparse'; ...
           16, {0, 4, 8, 12, 16}, 'eif_network:notNumeric', ...
               'wind (input 16) must be a real numeric array to convert to int32; it is a cell array'; ...
           19, @sin, 'eif_network:notNumeric', ...
               'pinds (input 19) must be a real numeric array to convert to int32; it is a function handle'; ...
           10, zeros(2, 0), 'eif_network:badInput', ...
               'taurise (input 10) holds 0 elements, fewer than Npop = 2'; ...
           28, -1, 'eif_network:badInput', 'maxns (input 28) must not be negative; it is -1'; ...
           26, -1, 'eif_network:badInput', 'maxDelay (input 26) must lie in 0 .. 2147483646; it is -1'; ...
           25, [0 -1], 'eif_network:badInput', 'tauDelay (input 25) must not be negative; entry 1 is -1'; ...
           16, [0 4 8 12 20], 'eif_network:badInput', ...
               ['wind (input 16): neuron 3 delivers through entries 12 .. 18, outside the 16 entries ' ...
                'of wpost (input 17) and wval (input 18)']; ...
           17, [1 4 3 99 0 2 3 99 0 1 3 99 0 1 2 99], 'eif_network:badInput', ...
               'wpost (input 17): entry 1, a synapse of neuron 0, targets 4, outside 0 .. Ntot-1'};
  for k = 1:size(cases, 1)
    a = with_input(base_args(), cases{k, 1}, cases{k, 2});
    assert_error(@() eif_network(a{:}), cases{k, 3}, cases{k, 4});
  end
end

function full_record_warns_and_returns()
  id = 'eif_network:maxSpikes';
  text = 'Maximum number of spikes reached, simulation terminated.';
  lastwarn('', '');
  a = with_input(base_args(), 28, 3);
  [rates, times, ids] = eif_network(a{:});
  [msg, msgid] = lastwarn();
  assert(msgid, id);
  assert(strrep(msg, 'eif_network: ', ''), text);
  assert(isequal(size(rates), [1 4]) && isequal(size(times), [1 3]) && all(times > 0));
  % -0.5 spikes of capacity: no step, 1x0 records, zero rates, the warning.
  lastwarn('', '');
  a = with_input(base_args(), 28, -0.5);
  [rates, times, ids] = eif_network(a{:});
  [msg, msgid] = lastwarn();
  assert(msgid, id);
  assert(isequal(size(times), [1 0]) && isequal(size(ids), [1 0]));
  assert(rates, zeros(1, 4));
  % No step and room left: not the capacity warning (the last one given is
  % the one about Nt = 0).
  lastwarn('', '');
  a = with_input(base_args(), 1, 0);
  eif_network(a{:});
  [msg, msgid] = lastwarn();
  assert(msgid, 'eif_network:suspectInput');
end

function neuron_outside_populations_fails()
  a = with_input(base_args(), 19, [0 2 3]);
  assert_error(@() eif_network(a{:}), 'eif_network:vtInit', 'vT initialization failed');
end

function one_output()
  a = base_args();
  r = eif_network(a{:});
  assert(isequal(size(r), [1 4]));
  a = with_input(base_args(), 28, 2);
  warning('off', 'eif_network:maxSpikes', 'local');
  [r, t] = eif_network(a{:});
  assert(isequal(size(t), [1 2]));
end

% The generator's cached deviate outlives a call. Process A makes a one-step
% call without neurons (one deviate, its partner kept) and then runs a neuron
% driven by the common noise; process B runs the same neuron driven by its
% private noise. The common deviate comes first in each step, the private one
% second, so A's neuron sees exactly B's deviates, and the same spikes, only
% when the kept deviate carried over into A's second call. Process C, A
% without the first call, shows that the comparison can fail.
function generator_carries_over_between_calls()
  a = in_fresh_octave('test_eif_network', 'carry');
  b = in_fresh_octave('test_eif_network', 'private');
  c = in_fresh_octave('test_eif_network', 'common');
  assert(nnz(b.times) > 10, 'the neuron should fire');
  assert(isequal(a.rates, b.rates) && isequal(a.times, b.times) && isequal(a.ids, b.ids));
  assert(~isequal(c.times, b.times));
end

% Only Ctrl-C stops a run. A child process that ends during the call sends
% SIGCHLD, which Octave also notes; the run must go on to its end. The child
% writes the time just before it exits, so the case fails unless that time
% lies inside the call (the run lasts about a second, against the child's
% 0.1 s; a machine too slow for that makes the case fail, not pass).
function other_signals_do_not_stop_a_run()
  stamp = [tempname() '.txt'];
  cleanup = onCleanup(@() delete_if_there(stamp));
  before = time();
  system(sprintf('sleep 0.1; date +%%s.%%N > "%s"', stamp), false, 'async');
  [r, t, i] = eif_network(no_neuron_args(3e7){:});
  after = time();
  assert(size(r), [1 0]);
  assert(t, zeros(1, 10));
  assert(i, zeros(1, 10));
  assert(exist(stamp, 'file') == 2, 'the child had not ended when the call returned');
  ended = str2double(fileread(stamp));
  assert(ended > before && ended < after, 'the child did not end during the call');
end

function run_child(mode, file)
  switch mode
    case 'carry'
      q = no_neuron_args(1);
      eif_network(q{:});
      a = single_neuron_args(0, 8);
    case 'private'
      a = single_neuron_args(8, 0);
    case 'common'
      a = single_neuron_args(0, 8);
  end
  [rates, times, ids] = eif_network(a{:});
  save('-binary', file, 'rates', 'times', 'ids');
end
