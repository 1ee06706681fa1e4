function cases = test_stimulus()
%TEST_STIMULUS  eif_network's options 'Input' and 'Record' in GNU Octave.
  cases = {@response_to_a_sine_against_eif_response, @zero_input_is_no_input, ...
           @waveforms_are_the_samples_of_their_formula, @step_and_pulses_as_samples, ...
           @traces_show_resets_and_their_times, @traces_on_threads_and_early_stop, ...
           @outputs_with_and_without_record, @refusals_of_input, @refusals_of_record, ...
           @record_that_cannot_fit_is_refused, @eif_simulate_passes_both_on};
end

% Uncoupled populations of the demo's neuron (ms, mV): populations(p)
% neurons in population p, mu 12, 4 mV of noise, no synapses.
function a = uncoupled_args(populations, T, dt, maxns)
  Npop = numel(populations);
  Ntot = sum(populations);
  o = ones(1, Npop);
  a = {T, round(T / dt), 0, Npop, Ntot, populations, dt, zeros(1, Ntot), zeros(Npop), zeros(Npop), ...
       5 * ones(1, max(Npop, 2)), 10 * o, -65 * o, -30 * o, -65 * o, 2 * o, 0:Ntot, zeros(1, Ntot), zeros(1, Ntot), ...
       [0 cumsum(populations)], 0, 12 * o, 4 * sqrt(20) * o, 2 * o, -50 * o, zeros(1, Npop), 0, 0, maxns};
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && isequal(typecast(a(:), 'uint64'), typecast(b(:), 'uint64'));
end

% Five populations of 500 uncoupled neurons, each driven by a sine of its
% own frequency (1 to 300 Hz) with the phase of a cosine: eif_sine_response
% on the record holds eif_response within 3 standard errors in both parts.
% The amplitude grows with the frequency, where the membrane filters the
% input, so that the rate's modulation stays small against its mean but
% large against the noise. dt = 0.025 ms: at 0.1 ms the spikes' place on
% the grid moves the 300 Hz phase by several standard errors.
function response_to_a_sine_against_eif_response()
  f = [1 10 30 100 300] / 1000;                  % kHz
  amp = [1 1 1.5 3 4];                           % mV
  N = 500;
  Tburn = 200;
  T = 3200;
  a = uncoupled_args(N * ones(1, 5), T, 0.025, 2e6);
  in = struct('sine_amp', amp, 'sine_freq', f, 'sine_phase', pi / 2);
  [~, times, ids] = eif_network(a{:}, 'Input', in, 'Seed', 2, 'Threads', 2);
  groups = arrayfun(@(p) (p - 1) * N + (0:N - 1), 1:5, 'UniformOutput', false);
  [r1, se, r0] = eif_sine_response(times, ids, groups, f, pi / 2, Tburn, T);
  theory = zeros(5, 1);
  for p = 1:5
    theory(p) = eif_response(f(p), -65 + 12, 4, 2, -65, -50, -30, 2, 10, -100, 0.01, amp(p));
  end
  off = r1 - theory;
  for p = 1:5
    assert(abs(real(off(p))) <= 3 * real(se(p)) && abs(imag(off(p))) <= 3 * imag(se(p)), ...
           sprintf('%g Hz: %s against eif_response %s, se %s', 1000 * f(p), num2str(r1(p)), ...
                   num2str(theory(p)), num2str(se(p))));
  end
  % The test has power: the errors are a few percent of the response.
  assert(all(abs(se) < 0.15 * abs(theory)));
  r0theory = 1000 * eif_rate(-65 + 12, 4, 2, -65, -50, -30, 2, 10, -100, 0.01);
  assert(all(abs(r0 - r0theory) < 0.05 * r0theory));
end

function zero_input_is_no_input()
  a = uncoupled_args([30 20], 200, 0.1, 1e5);
  Nt = a{2};
  [r0, t0, i0] = eif_network(a{:}, 'Seed', 7);
  zero = zeros(2, Nt);
  zero(:, 1:3:end) = -0;
  silent = struct('sine_amp', 0, 'sine_freq', 0.3, 'step_amp', [0 -0], 'pulse_amp', 0, ...
                  'pulse_width', 1, 'pulse_period', 3);
  for input = {zero, silent, struct()}
    [r, t, i] = eif_network(a{:}, 'Seed', 7, 'Input', input{1});
    assert(same_bits(r, r0) && same_bits(t, t0) && same_bits(i, i0));
  end
  % A trace changes no bit of the run either.
  [r, t, i] = eif_network(a{:}, 'Seed', 7, 'Record', struct('neurons', 0:49, 'currents', true));
  assert(same_bits(r, r0) && same_bits(t, t0) && same_bits(i, i0));
end

% Octave's own sin of ((2 pi f) t) + phase at the steps' times t = i dt,
% passed as samples, gives the waveform's every bit.
function waveforms_are_the_samples_of_their_formula()
  a = uncoupled_args([25 25], 300, 0.1, 1e5);
  Nt = a{2};
  t = (1:Nt) * 0.1;
  amp = [2.5; 1.7];
  f = [0.013; 0.071];
  phase = [0.3; -2];
  U = amp .* sin((2 * pi * f) .* t + phase);
  in = struct('sine_amp', amp, 'sine_freq', f, 'sine_phase', phase);
  [rw, tw, iw] = eif_network(a{:}, 'Seed', 3, 'Input', in);
  [rs, ts, is] = eif_network(a{:}, 'Seed', 3, 'Input', U);
  assert(same_bits(rw, rs) && same_bits(tw, ts) && same_bits(iw, is));
  [r0, t0] = eif_network(a{:}, 'Seed', 3);
  assert(~isequal(t0, tw), 'the input changes the run');
end

% The step and the pulse train, written out as samples, in their order of
% operations: (sine + step) + pulse.
function step_and_pulses_as_samples()
  a = uncoupled_args(40, 200, 0.1, 1e5);
  t = (1:a{2}) * 0.1;
  step = 3 * (t >= 20.05 & t < 120);
  pulse = -5 * (t >= 10 & t < 150 & mod(t - 10, 7.5) < 1.25);
  sine = 1.5 * sin((2 * pi * 0.02) .* t + 0);
  in = struct('sine_amp', 1.5, 'sine_freq', 0.02, 'step_amp', 3, 'step_on', 20.05, 'step_off', 120, ...
              'pulse_amp', -5, 'pulse_on', 10, 'pulse_off', 150, 'pulse_width', 1.25, 'pulse_period', 7.5);
  [rw, tw] = eif_network(a{:}, 'Seed', 5, 'Input', in);
  [rs, ts] = eif_network(a{:}, 'Seed', 5, 'Input', (sine + step) + pulse);
  assert(same_bits(rw, rs) && same_bits(tw, ts));
end

% Traced at every step, a neuron that fires shows its reset potential in the
% sample of the step its spike is recorded in (no delay: the same step).
function traces_show_resets_and_their_times()
  a = uncoupled_args(20, 300, 0.1, 1e5);
  neurons = [19 0 7];
  [~, times, ids, tr] = eif_network(a{:}, 'Seed', 11, 'Record', struct('neurons', neurons, 'currents', true));
  assert(isequal(fieldnames(tr), {'neurons'; 't'; 'V'; 'Ie'; 'Ii'}));
  assert(isequal(tr.neurons, neurons) && isequal(size(tr.V), [3 3000]) && isequal(size(tr.Ie), [3 3000]));
  assert(same_bits(tr.t, (1:3000) * 0.1));
  assert(all(tr.Ie(:) == 0) && all(tr.Ii(:) == 0), 'no synapses: no currents');
  fired = 0;
  for k = 1:3
    spikes = times(ids == neurons(k) & times > 0);
    steps = round(spikes / 0.1);
    assert(all(tr.V(k, steps) == -65), 'reset in the step of the spike');
    fired = fired + numel(steps);
  end
  assert(fired > 5);
  assert(all(tr.V(:) >= -100 & tr.V(:) <= -30));
  % Every 7th step: the same values, taken at steps 7, 14, ...
  [~, ~, ~, tr7] = eif_network(a{:}, 'Seed', 11, 'Record', struct('neurons', neurons, 'every', 7));
  assert(isequal(fieldnames(tr7), {'neurons'; 't'; 'V'}));
  assert(same_bits(tr7.V, tr.V(:, 7:7:end)) && same_bits(tr7.t, tr.t(7:7:end)));
  % The ids alone: every step, no currents.
  [~, ~, ~, tr1] = eif_network(a{:}, 'Seed', 11, 'Record', int32(neurons));
  assert(same_bits(tr1.V, tr.V));
end

function traces_on_threads_and_early_stop()
  a = uncoupled_args([300 200], 100, 0.1, 1e5);
  in = struct('sine_amp', [3 -2], 'sine_freq', 0.05, 'pulse_amp', 4, 'pulse_width', 2, 'pulse_period', 9);
  rec = struct('neurons', [499 0 250], 'every', 3, 'currents', true);
  % The threads asked for, however few neurons each gets.
  setenv('EIF_THREADS_EXACT', '1');
  cleanup = onCleanup(@() unsetenv('EIF_THREADS_EXACT'));
  [r1, t1, i1, tr1] = eif_network(a{:}, 'Seed', 9, 'Input', in, 'Record', rec, 'Threads', 1);
  [r3, t3, i3, tr3] = eif_network(a{:}, 'Seed', 9, 'Input', in, 'Record', rec, 'Threads', 3);
  assert(same_bits(r1, r3) && same_bits(t1, t3) && same_bits(i1, i3) && same_bits(tr1.V, tr3.V));
  % In pieces ('Progress' runs the steps a few at a time, then more): the
  % same traces, taken across the pieces' ends.
  [rp, tp, ip, trp] = eif_network(a{:}, 'Seed', 9, 'Input', in, 'Record', rec, 'Threads', 1, 'Progress', true);
  assert(same_bits(r1, rp) && same_bits(t1, tp) && same_bits(tr1.V, trp.V) && same_bits(tr1.Ii, trp.Ii));
  % A record of spikes that fills in the run's first spiking step: the
  % samples after it stay NaN, with their times.
  a{29} = 1;
  warning('off', 'eif_network:maxSpikes');
  [~, times, ~, tr] = eif_network(a{:}, 'Seed', 9, 'Record', struct('neurons', 0, 'every', 1));
  warning('on', 'eif_network:maxSpikes');
  last = round(times(1) / 0.1);
  assert(all(isfinite(tr.V(1:last))) && all(isnan(tr.V(last + 1:end))));
  assert(same_bits(tr.t, (1:1000) * 0.1));
end

function outputs_with_and_without_record()
  a = uncoupled_args(3, 10, 0.1, 100);
  assert_error(@() four_outputs(a), 'eif_network:tooManyOutputs', 'eif_network has 3 outputs; 4 were asked for');
  assert_error(@() five_outputs(a, {'Record', 0}), 'eif_network:tooManyOutputs', ...
               'eif_network has 4 outputs; 5 were asked for');
  [~, ~, ~, tr] = eif_network(a{:}, 'Record', zeros(1, 0));
  assert(isequal(size(tr.V), [0 100]) && isequal(size(tr.neurons), [1 0]));
  [~, ~, ~, tr] = eif_network(a{:}, 'Record', struct('neurons', 2, 'every', 101));
  assert(isequal(size(tr.V), [1 0]) && isequal(size(tr.t), [1 0]));
end

function four_outputs(a)
  [w, x, y, z] = eif_network(a{:});
end

function five_outputs(a, options)
  [v, w, x, y, z] = eif_network(a{:}, options{:});
end

function refusals_of_input()
  a = uncoupled_args([2 3], 10, 0.1, 100);
  call = @(value) eif_network(a{:}, 'Input', value);
  assert_error(@() call(zeros(2, 99)), 'eif_network:badInputSize', ...
               'option Input (input 30) must be Npop x Nt = 2 x 100; it is 2 x 99');
  assert_error(@() call(zeros(100, 2)), 'eif_network:badInputSize', ...
               'option Input (input 30) must be Npop x Nt = 2 x 100; it is 100 x 2');
  U = zeros(2, 100);
  U(2, 5) = NaN;
  assert_error(@() call(U), 'eif_network:badInputValue', ...
               'option Input (input 30): the input of population 1 in step 5 is nan; every entry must be finite');
  assert_error(@() call(int32(U)), 'eif_network:badInputOption', ...
               'option Input (input 30) must be a real double matrix of Npop x Nt or a struct of waveforms; it is int32');
  assert_error(@() call({1}), 'eif_network:badInputOption', ...
               'option Input (input 30) must be a real double matrix of Npop x Nt or a struct of waveforms; it is a cell array');
  assert_error(@() call(struct('sine_amp', 1)), 'eif_network:badInputOption', ...
               'option Input (input 30): sine_amp needs sine_freq');
  assert_error(@() call(struct('sine_freq', 1)), 'eif_network:badInputOption', ...
               'option Input (input 30): field sine_freq needs sine_amp');
  assert_error(@() call(struct('sine_amp', 1, 'sine_frq', 1)), 'eif_network:badInputOption', ...
               ['option Input (input 30): unknown field ''sine_frq''; the fields are sine_amp, sine_freq, ' ...
                'sine_phase, step_amp, step_on, step_off, pulse_amp, pulse_width, pulse_period, pulse_on, pulse_off']);
  assert_error(@() call(struct('sine_amp', [1 2 3], 'sine_freq', 1)), 'eif_network:badInputSize', ...
               'option Input (input 30): field sine_amp must hold 1 or Npop = 2 values; it holds 3');
  assert_error(@() call(struct('sine_amp', NaN, 'sine_freq', 1)), 'eif_network:badInputValue', ...
               'option Input (input 30): field sine_amp, value 1, is nan; it must be a finite number');
  assert_error(@() call(struct('step_amp', 1, 'step_on', [0 NaN])), 'eif_network:badInputValue', ...
               'option Input (input 30): field step_on, value 2, is nan; it must be a number (not NaN)');
  assert_error(@() call(struct('pulse_amp', 1, 'pulse_width', 1, 'pulse_period', 0)), 'eif_network:badInputValue', ...
               'option Input (input 30): field pulse_period, value 1, is 0; it must be a number > 0 (Inf allowed)');
  assert_error(@() call(struct('pulse_amp', 1, 'pulse_width', 1, 'pulse_period', 2, 'pulse_on', -Inf)), ...
               'eif_network:badInputValue', ...
               'option Input (input 30): field pulse_on, value 1, is -inf; it must be a finite number');
  assert_error(@() call(struct('sine_amp', {1, 2}, 'sine_freq', 1)), 'eif_network:badInputOption', ...
               'option Input (input 30) must be a struct of one element; it has 2');
  assert_error(@() call(struct('sine_amp', '1', 'sine_freq', 1)), 'eif_network:badInputOption', ...
               'option Input (input 30): field sine_amp must be a real double array; it is char');
  assert_error(@() eif_network(a{:}, 'Input'), 'eif_network:missingInput', ...
               'option Input (input 29) has no value after it');
end

function refusals_of_record()
  a = uncoupled_args([2 3], 10, 0.1, 100);
  call = @(value) eif_network(a{:}, 'Record', value);
  assert_error(@() call([0 5]), 'eif_network:badRecordNeuron', ...
               'option Record (input 30): neuron 2 of the list is 5; ids are whole numbers in 0 .. Ntot-1 = 4');
  assert_error(@() call(struct('neurons', 1.5)), 'eif_network:badRecordNeuron', ...
               'option Record (input 30): neuron 1 of the list is 1.5; ids are whole numbers in 0 .. Ntot-1 = 4');
  assert_error(@() call(-1), 'eif_network:badRecordNeuron', ...
               'option Record (input 30): neuron 1 of the list is -1; ids are whole numbers in 0 .. Ntot-1 = 4');
  assert_error(@() call(struct('neurons', 0, 'every', 0)), 'eif_network:badRecordEvery', ...
               'option Record (input 30): every must be a whole number of steps in 1 .. 2147483647; it is out of range');
  assert_error(@() call(struct('neurons', 0, 'every', 'x')), 'eif_network:badRecordEvery', ...
               'option Record (input 30): every must be a whole number of steps in 1 .. 2147483647; it is char');
  prefix = ['option Record (input 30) must be a vector of neuron ids, or a struct with fields neurons, ' ...
            'every and currents; '];
  assert_error(@() call(struct('every', 2)), 'eif_network:badRecord', [prefix 'its struct has no field neurons']);
  assert_error(@() call(struct('neurons', 0, 'step', 2)), 'eif_network:badRecord', ...
               [prefix 'it has a field ''step''']);
  assert_error(@() call(struct('neurons', 0, 'currents', 2)), 'eif_network:badRecord', ...
               [prefix 'its currents must be true or false']);
  assert_error(@() call(ones(2)), 'eif_network:badRecord', [prefix 'its neurons are double of 2 x 2']);
  assert_error(@() call({0}), 'eif_network:badRecord', [prefix 'its neurons are a cell array of 1 x 1']);
end

% Like the spike record's, the traces' memory is sized before the run.
function record_that_cannot_fit_is_refused()
  a = uncoupled_args(1000, 1e6, 0.1, 100);
  try
    eif_network(a{:}, 'Record', struct('neurons', 0:999, 'currents', true));
    error('test:noError', 'a record of 3e10 values should be refused');
  catch err
    assert(err.identifier, 'eif_network:outOfMemory');
    assert(~isempty(strfind(err.message, 'the traces of 1000 neurons at 10000000 samples')), err.message);
  end
end

% eif_simulate hands both options to eif_network and the traces back as its
% fifth output: the same as the raw call it records in built.
function eif_simulate_passes_both_on()
  net = struct('N', [40 10], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, ...
               'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 22, 'taurise', [1 2], 'p0', 0.1, ...
               'J', [1.5 -4; 3 -4]);
  in = struct('step_amp', [2 -1], 'step_on', 50);
  rec = struct('neurons', [0 45], 'every', 5, 'currents', true);    % dt 0.05 ms: 4000 steps
  [rates, times, ids, built, traces] = eif_simulate(net, 200, 'Seed', 4, 'Input', in, 'Record', rec);
  [r, t, i, tr] = eif_network(built.inputs{:}, built.options{:});
  n = nnz(t);
  assert(same_bits(rates, r) && same_bits(times, t(1:n)) && same_bits(ids, i(1:n)));
  assert(same_bits(traces.V, tr.V) && same_bits(traces.Ie, tr.Ie) && isequal(size(traces.V), [2 800]));
  [r0, t0] = eif_simulate(net, 200, 'Seed', 4);
  assert(~isequal(t0, times), 'the input changes the run');
end
