function tests = test_failures(mode, file)
% How the four plug-ins talk when a call goes wrong: every refusal carries an
% identifier of the plug-in, inputs that cannot describe a neuron or a run
% give one suspectInput warning per call naming each of them (the results
% stay those of the call without the warning), and calls with none of those
% inputs print nothing.
%   test_failures(MODE, FILE) is what a case runs in a fresh Octave
%   (in_fresh_octave), saving its findings to FILE.
  if nargin == 2
    feval(mode, file);
    tests = {};
    return;
  end
  tests = {@refusals_name_themselves, @suspect_inputs_warn_once, @sound_calls_stay_silent, ...
           @suspect_warnings_leave_results_unchanged, @suspect_warning_can_become_an_error, ...
           @memory_beyond_the_machine_is_refused, @too_many_outputs_are_refused, ...
           @first_element_without_the_hosts_conversion, @which_empty_frequency_vectors_pass};
end

% A small network that runs without any warning: two neurons in one
% population; neuron m delivers entry 2m, entry 2m+1 (weight 7) never.
function a = network_args()
  a = {100, 1000, 10, 1, 2, 2, 0.1, zeros(1, 2), 0, 0, [5 8], 10, -65, -50, -60, 2, ...
       [0 2 4], [1 99 0 99], [0.5 7 0.5 7], [0 2], [], 20, 5, 2, -55, 1, 3, 2, 200};
end

% A neuron whose reset lies on the grid: (vth - vre)/dV = 700.
function c = cell_args()
  c = {-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.05};
end

% The call of plug-in NAME with its typical inputs, input POSITION (counted
% from 0, as in the messages) replaced by VALUE; a cell of positions and
% values replaces several.
function args = call_args(name, position, value)
  switch name
    case 'eif_network'
      args = network_args();
    case 'eif_rate'
      args = cell_args();
    case 'eif_response'
      args = [{[0.01; 0.1]}, cell_args(), {1}];
    case 'eif_spectrum'
      args = [{[0.01; 0.1]}, cell_args(), {0.015}];
  end
  if iscell(position)
    for k = 1:numel(position)
      args{position{k} + 1} = value{k};
    end
  elseif ~isempty(position)
    args{position + 1} = value;
  end
end

% What a call printed as warnings, and the identifier of the last one.
function [count, id, text] = warnings_of(name, args)
  lastwarn('', '');
  f = str2func(name);
  printed = evalc('f(args{:});');
  count = numel(strfind(printed, 'warning: '));
  [text, id] = lastwarn();
end

function refusals_name_themselves()
  % Plug-in, input replaced (from 0), its value, identifier, message.
  cases = {
    'eif_network', 28, NaN,   'eif_network:badInput', 'maxns (input 28) must lie in 0 .. 2147483647; it is NaN';
    'eif_network', 28, Inf,   'eif_network:badInput', 'maxns (input 28) must lie in 0 .. 2147483647; it is Inf';
    'eif_network', 28, -Inf,  'eif_network:badInput', 'maxns (input 28) must lie in 0 .. 2147483647; it is -Inf';
    'eif_network', 28, 3e9,   'eif_network:badInput', 'maxns (input 28) must lie in 0 .. 2147483647; it is 3000000000';
    'eif_network', 26, NaN,   'eif_network:badInput', 'maxDelay (input 26) must lie in 0 .. 2147483646; it is NaN';
    'eif_network', 26, 1e10,  'eif_network:badInput', 'maxDelay (input 26) must lie in 0 .. 2147483646; it is 10000000000';
    'eif_network', 26, -2^31 - 5, 'eif_network:badInput', 'maxDelay (input 26) must lie in 0 .. 2147483646; it is -2147483653';
    'eif_rate',     7, sparse([0 10]), 'eif_rate:notScalar', ...
        'tau_m (input 7) must be a numeric scalar; it is a sparse array of 2 elements';
    'eif_response', 1, sparse([1 2; 3 4]), 'eif_response:notScalar', ...
        'E0 (input 1) must be a numeric scalar; it is a sparse array of 4 elements';
    'eif_spectrum', 0, [], 'eif_spectrum:badSize', 'Frequency vector should be a Nx1 vector.';
  };
  for k = 1:size(cases, 1)
    args = call_args(cases{k, 1}, cases{k, 2}, cases{k, 3});
    f = str2func(cases{k, 1});
    assert_error(@() f(args{:}), cases{k, 4}, cases{k, 5});
  end
end

function suspect_inputs_warn_once()
  % Plug-in, inputs replaced (from 0), their values, what the warning says
  % (each piece must appear in it). Each call gives exactly one warning.
  cases = {
    'eif_network', 6, 0,         {'dt (input 6) = 0 is not positive'};
    'eif_network', 6, NaN,       {'dt (input 6) = NaN is not finite'};
    'eif_network', 1, 0.5,       {'Nt (input 1) = 0.5 truncates to 0, so no time step is made'};
    'eif_network', 1, -3,        {'Nt (input 1) = -3 truncates to -3, so no time step is made'};
    'eif_network', 1, Inf,       {'Nt (input 1) = Inf is not finite'};
    'eif_network', 0, NaN,       {'T (input 0) = NaN is not finite'};
    'eif_network', 2, 3e9,       {'Tburn (input 2) = 3000000000 lies beyond the 32-bit range'};
    'eif_network', 2, 100.5,     {'T (input 0) = 100 is not after Tburn: the rates divide by fix(T) - fix(Tburn) = 0 ms'};
    'eif_network', 0, 5,         {'T (input 0) = 5 is not after Tburn: the rates divide by fix(T) - fix(Tburn) = -5 ms'};
    % Either side of the lowest time whose truncation fits in 32 bits.
    'eif_network', {0, 2}, {-2147483648.5, 0}, ...
        {'T (input 0) = -2147483648.5 is not after Tburn: the rates divide by fix(T) - fix(Tburn) = -2147483648 ms'};
    'eif_network', {0, 2}, {-2147483649, 0}, {'T (input 0) = -2147483649 lies beyond the 32-bit range'};
    'eif_network', 0, 2147483648, {'T (input 0) = 2147483648 lies beyond the 32-bit range'};
    'eif_network', 11, 0,        {'tau_m (input 11) entry 0 = 0 is not positive'};
    'eif_network', 10, [5 -8],   {'taurise (input 10) entry 1 = -8 is not positive'};
    % Two findings about one input, in the order of its elements.
    'eif_network', 10, [NaN -1], ...
        {'taurise (input 10) entry 0 = NaN is not finite; taurise (input 10) entry 1 = -1 is not positive'};
    'eif_network', 23, NaN,      {'DeltaT (input 23) entry 0 = NaN is not finite'};
    'eif_network', 15, -1,       {'tauref (input 15) entry 0 = -1 is negative'};
    'eif_network', 12, Inf,      {'EL (input 12) entry 0 = Inf is not finite'};
    'eif_network', 13, NaN,      {'vth (input 13) entry 0 = NaN is not finite'};
    'eif_network', 14, -Inf,     {'vre (input 14) entry 0 = -Inf is not finite'};
    'eif_network', 24, NaN,      {'VT (input 24) entry 0 = NaN is not finite'};
    'eif_network', 21, NaN,      {'mu_vec (input 21) entry 0 = NaN is not finite'};
    'eif_network', 22, Inf,      {'sigma_vec (input 22) entry 0 = Inf is not finite'};
    'eif_network', 27, NaN,      {'sigma_common (input 27) = NaN is not finite'};
    'eif_network', 18, [NaN 7 Inf 7], {'wval (input 18) entry 0 = NaN is not finite (and 1 more entry)'};
    'eif_network', 16, [0 2 NaN], {'wind (input 16) entry 2 is NaN, which int32 turns into 0'};
    'eif_network', 17, [1 NaN 0 99], {'wpost (input 17) entry 1 is NaN, which int32 turns into 0'};
    'eif_network', 19, single([NaN 2]), {'pinds (input 19) entry 0 is NaN, which int32 turns into 0'};
    'eif_network', 25, NaN,      {'tauDelay (input 25) entry 0 is NaN, which int32 turns into 0'};
    'eif_network', {6, 11, 27}, {0, -10, NaN}, {'dt (input 6) = 0 is not positive; ', ...
        'tau_m (input 11) entry 0 = -10 is not positive; ', 'sigma_common (input 27) = NaN is not finite'};
    'eif_rate', 1, 0,            {'sigma (input 1) = 0 is not positive'};
    'eif_rate', 1, -4,           {'sigma (input 1) = -4 is not positive'};
    'eif_rate', 7, 0,            {'tau_m (input 7) = 0 is not positive'};
    'eif_rate', 6, -2,           {'DeltaT (input 6) = -2 is not positive'};
    'eif_rate', 2, -1,           {'tauref (input 2) = -1 is negative'};
    'eif_rate', 0, NaN,          {'E0 (input 0) = NaN is not finite'};
    'eif_rate', 4, Inf,          {'VT (input 4) = Inf is not finite'};
    'eif_rate', 3, NaN,          {'vre (input 3) = NaN is not finite'};
    'eif_rate', 8, -60,          {'vre (input 3) = -65 lies within dV/100 of no grid point'};
    'eif_rate', 9, 0.03,         {'vre (input 3) = -65 lies within dV/100 of no grid point', ...
        'so the reset is never felt', 'choose dV so that (vth - vre)/dV is a whole number'};
    'eif_rate', 3, -64.98,       {'vre (input 3) = -64.98 lies within dV/100 of no grid point (the nearest is 0.0'};
    'eif_rate', {8, 9}, {-30.5, 1}, {'(vth - vlb)/dV = 0.5 gives a grid of a single point'};
    'eif_response', 0, [0.01 NaN -Inf], {'freqs (input 0) entry 1 = NaN is not finite (and 1 more entry)'};
    'eif_response', 2, 0,        {'sigma (input 2) = 0 is not positive'};
    'eif_response', 10, 0.03,    {'vre (input 4) = -65 lies within dV/100 of no grid point'};
    'eif_spectrum', 0, Inf,      {'freqs (input 0) entry 0 = Inf is not finite'};
    'eif_spectrum', 8, -10,      {'tau_m (input 8) = -10 is not positive'};
    'eif_spectrum', 3, -0.5,     {'tauref (input 3) = -0.5 is negative'};
    'eif_spectrum', 1, NaN,      {'E0 (input 1) = NaN is not finite'};
  };
  for k = 1:size(cases, 1)
    name = cases{k, 1};
    [count, id, text] = warnings_of(name, call_args(name, cases{k, 2}, cases{k, 3}));
    assert(count, 1, sprintf('case %d: %d warnings', k, count));
    assert(id, [name ':suspectInput'], sprintf('case %d', k));
    pieces = cases{k, 4};
    for p = 1:numel(pieces)
      assert(~isempty(strfind(text, pieces{p})), sprintf('case %d: "%s" not in "%s"', k, pieces{p}, text));
    end
  end
end

% The typical calls, and values at the edge of what is sound, print nothing.
function sound_calls_stay_silent()
  cases = {
    'eif_network', [], [];
    'eif_network', 15, 0;                 % no refractory period
    'eif_network', 18, [0.5 NaN 0.5 Inf]; % the undelivered entries are never read
    'eif_network', 10, [5 8 NaN];         % nor is a third taurise with one population
    'eif_network', 1, 1.5;                % Nt truncates to 1
    'eif_network', {0, 2}, {100.9, 99.9}; % fix(T) - fix(Tburn) = 1
    'eif_network', 0, 2147483647.5;       % fix(T) is the largest 32-bit integer
    'eif_network', 27, 0;
    'eif_rate', [], [];
    'eif_rate', 2, 0;
    'eif_rate', 0, -80;
    'eif_rate', 3, -30;                   % the reset at the threshold point
    'eif_response', [], [];
    'eif_response', 0, [-0.1 0 0.2];      % f = 0 gives NaN, but is a frequency
    'eif_response', 0, zeros(0, 1);
    'eif_spectrum', [], [];
    'eif_spectrum', 11, NaN;              % r0 only scales the result
  };
  for k = 1:size(cases, 1)
    name = cases{k, 1};
    [count, id] = warnings_of(name, call_args(name, cases{k, 2}, cases{k, 3}));
    assert(count == 0 && isempty(id), sprintf('case %d (%s): warned %s', k, name, id));
  end
end

% A warned call gives what it gives with the warning turned off.
function suspect_warnings_leave_results_unchanged()
  cases = {'eif_rate', 9, 0.03; 'eif_rate', 1, 0; 'eif_response', 10, 0.03; ...
           'eif_spectrum', 0, [0.01 NaN]; 'eif_network', 6, 0; 'eif_network', 11, -10};
  for k = 1:size(cases, 1)
    name = cases{k, 1};
    f = str2func(name);
    args = call_args(name, cases{k, 2}, cases{k, 3});
    state = warning('off', [name ':suspectInput']);
    quiet = f(args{:});
    warning(state);
    lastwarn('', '');
    evalc('warned = f(args{:});');
    [~, id] = lastwarn();
    assert(id, [name ':suspectInput']);
    assert(isequaln(quiet, warned), sprintf('case %d', k));
  end
  % The reset off the grid: the rate of the worked example, against the
  % rate with the reset on the grid.
  c = cell_args();
  c{10} = 0.03;
  state = warning('off', 'eif_rate:suspectInput');
  off = 1000 * eif_rate(c{:});
  warning(state);
  c{10} = 0.035;
  on = 1000 * eif_rate(c{:});
  assert(abs(off - 12.82) < 0.005 && abs(on - 15.41) < 0.005, sprintf('%.4f and %.4f Hz', off, on));
end

function suspect_warning_can_become_an_error()
  state = warning('error', 'eif_spectrum:suspectInput');
  cleanup = onCleanup(@() warning(state));
  args = call_args('eif_spectrum', 2, 0);
  try
    eif_spectrum(args{:});
    error('test:noError', 'the warning did not become an error');
  catch err
    assert(err.identifier, 'eif_spectrum:suspectInput');
  end
end

% Calls whose memory no machine could hold are refused before
% anything is taken, saying what was sized. Here, the rows beyond this
% machine's memory; then every row in a fresh Octave whose address space is
% limited below the smallest of them, so that each row is checked on every
% machine, however much memory it has.
function memory_beyond_the_machine_is_refused()
  rows = memory_rows();
  ram = eif_check_memory();
  for k = 1:size(rows, 1)
    if ~isempty(ram) && rows{k, 5} > ram
      expect_memory_refusal(rows(k, :), ram);
    end
  end
  % The session goes on: a sound call right after works.
  assert(isfinite(eif_rate(cell_args(){:})));
  out = in_fresh_octave('test_failures', 'memory_under_a_limit', ...
                        sprintf('ulimit -v %d', memory_limit_bytes() / 1024));
  assert(out.checked == size(rows, 1), 'the child checked %d of %d rows', out.checked, size(rows, 1));
end

% The address-space limit of the child: room for Octave itself, far below
% the smallest row.
function bytes = memory_limit_bytes()
  bytes = 16 * 2^30;
end

% Run under memory_limit_bytes() (ulimit -v): every row is refused, and the
% refusal names a limit no higher than that one.
function memory_under_a_limit(file)
  rows = memory_rows();
  for k = 1:size(rows, 1)
    expect_memory_refusal(rows(k, :), memory_limit_bytes());
  end
  assert(isfinite(eif_rate(cell_args(){:})));
  checked = size(rows, 1);
  save('-binary', file, 'checked');
end

% Per row: the plug-in, the input positions and values that size the call,
% the part its message must name, and the bytes it needs at least.
function rows = memory_rows()
  % A grid of n points: from vth = -30 down by dV = 1.
  huge = @(n) {-30 - (n - 1), 1};
  rows = {
    'eif_network', 28, 2^31 - 1, 'the spike record of maxns = 2147483647 entries (times and ids)', 2 * 16 * (2^31 - 1);
    'eif_rate', {8, 9}, huge(2^31 - 1), 'the scratch of the grid of 2147483647 points (4294967294 doubles)', 16 * (2^31 - 1);
    'eif_response', {9, 10}, huge(2^31 - 1), 'the scratch of the grid of 2147483647 points (8858370044 doubles)', 33 * (2^31 - 1);
    'eif_spectrum', {9, 10}, huge(2^31 - 1), 'the scratch of the grid of 2147483647 points (8858370044 doubles)', 33 * (2^31 - 1);
  };
end

% The call of one row is refused for its memory, naming what was sized and
% a limit of at most LIMIT bytes.
function expect_memory_refusal(row, limit)
  name = row{1};
  f = str2func(name);
  args = call_args(name, row{2}, row{3});
  try
    f(args{:});
    error('test:noError', '%s: no error', name);
  catch err
    assert(err.identifier, [name ':outOfMemory']);
    assert(~isempty(strfind(err.message, 'the call needs ')), err.message);
    assert(~isempty(strfind(err.message, row{4})), err.message);
    named = regexp(err.message, 'more than the (\d+) bytes', 'tokens', 'once');
    assert(~isempty(named) && str2double(named{1}) <= limit, err.message);
  end
end

function too_many_outputs_are_refused()
  a = network_args();
  assert_error(@() four_outputs(@eif_network, a), 'eif_network:tooManyOutputs', ...
               'eif_network has 3 outputs; 4 were asked for');
  names = {'eif_rate', 'eif_response', 'eif_spectrum'};
  for k = 1:numel(names)
    f = str2func(names{k});
    assert_error(@() two_outputs(f, call_args(names{k}, [], [])), [names{k} ':tooManyOutputs'], ...
                 sprintf('%s has 1 output; 2 were asked for', names{k}));
  end
end

% Named outputs: Octave 7 lets [o{1:n}] = f(...) through with too many.
function four_outputs(f, args)
  [a, b, c, d] = f(args{:});
end

function two_outputs(f, args)
  [a, b] = f(args{:});
end

% With Octave:array-to-scalar turned into an error, a non-scalar where a
% scalar is read still gives its first element; the analyses' arrays
% broadcast (test_analysis_arrays holds them without the host's conversion).
function first_element_without_the_hosts_conversion()
  state = warning('error', 'Octave:array-to-scalar');
  cleanup = onCleanup(@() warning(state));
  c = cell_args();
  c{1} = [-53 7];
  c{3} = int16([2 9]);
  c{8} = single([10 -1]);
  c{2} = [true false];
  c{6} = [-30 + 2i, 5];
  c{7} = 'xy';
  expected = cell_args();
  expected{2} = 1;
  expected{7} = 120;
  r = eif_rate(c{:});
  assert(isequal(size(r), [1 2]) && isequal(r(1), eif_rate(expected{:})));
  a = network_args();
  b = a;
  b{1} = [100 5];
  b{29} = [200 0];
  quiet = warning('off', 'eif_network:maxSpikes');
  restore = onCleanup(@() warning(quiet));
  [r1, t1] = eif_network(a{:});
  [r2, t2] = eif_network(b{:});
  assert(isequal(size(r1), size(r2)) && isequal(size(t1), size(t2)));
end

function which_empty_frequency_vectors_pass()
  for name = {'eif_response', 'eif_spectrum'}
    f = str2func(name{1});
    for empty = {zeros(0, 1), zeros(1, 0)}
      args = call_args(name{1}, 0, empty{1});
      assert(size(f(args{:})), [0 1]);
    end
    args = call_args(name{1}, 0, zeros(0, 0));
    assert_error(@() f(args{:}), [name{1} ':badSize'], 'Frequency vector should be a Nx1 vector.');
  end
end
