function cases = test_sine_response()
%TEST_SINE_RESPONSE  eif_sine_response on spike trains of a known modulation, and its refusals.
  cases = {@knownModulationWithinThreeErrors, @errorsShrinkWithTheNeurons, @phaseAndCellOfNeurons, ...
           @refusals};
end

% Spike trains drawn on a 0.1 ms grid with probability r(t) dt per step,
% r(t) = r0 (1 + Re(r1 exp(i(2 pi f t + phase - pi/2)))): what the helper
% is to find, within 3 standard errors, at each of three frequencies.
function [times, ids] = modulatedTrains(N, T, f, r0, r1, phase, seed)
  dt = 0.1;
  t = (1:round(T / dt)) * dt;
  rand('state', seed);
  times = [];
  ids = [];
  for n = 0:N - 1
    rate = r0 * (1 + real(r1 * exp(1i * (2 * pi * f * t + phase - pi / 2))));
    fired = rand(size(t)) < rate * dt;
    times = [times, t(fired)]; %#ok<AGROW>
    ids = [ids, n * ones(1, nnz(fired))]; %#ok<AGROW>
  end
  % The simulator's record has unused entries of time 0 at its end.
  times = [times, zeros(1, 5)];
  ids = [ids, zeros(1, 5)];
end

function knownModulationWithinThreeErrors()
  r0 = 0.02;                         % spikes per ms
  r1 = 0.3 * exp(-0.6i);
  for f = [0.002 0.02 0.15]
    [times, ids] = modulatedTrains(300, 2600, f, r0, r1, pi / 2, 7);
    [est, se, rate, info] = eif_sine_response(times, ids, 0:299, f, pi / 2, 100, 2600);
    assert(abs(real(est - r1)) <= 3 * real(se), sprintf('real part at %g kHz: %g against %g, se %g', ...
           f, real(est), real(r1), real(se)));
    assert(abs(imag(est - r1)) <= 3 * imag(se), sprintf('imaginary part at %g kHz', f));
    assert(abs(rate - 1000 * r0) < 1.5, sprintf('rate %g Hz', rate));
    % The window holds whole periods only.
    assert(info.periods, floor(2500 * f));
    assert(info.window, [100, 100 + floor(2500 * f) / f], 1e-9);
    % For Poisson trains each part's error is about sqrt(2 / (r0 N W)).
    expected = sqrt(2 / (r0 * 300 * info.periods / f));
    assert(real(se) > 0.7 * expected && real(se) < 1.3 * expected, sprintf('se %g, about %g', real(se), expected));
  end
end

function errorsShrinkWithTheNeurons()
  [times, ids] = modulatedTrains(400, 1100, 0.01, 0.02, 0.2, pi / 2, 3);
  [~, few] = eif_sine_response(times, ids, 0:99, 0.01, pi / 2, 100, 1100);
  [~, all] = eif_sine_response(times, ids, 0:399, 0.01, pi / 2, 100, 1100);
  assert(real(all) < 0.7 * real(few) && imag(all) < 0.7 * imag(few));
end

% The input's phase turns the estimate back to eif_response's cosine; a
% cell array gives each frequency its own neurons.
function phaseAndCellOfNeurons()
  r1 = 0.25 * exp(0.4i);
  [t1, i1] = modulatedTrains(200, 2100, 0.05, 0.02, r1, 1.1, 11);
  [t2, i2] = modulatedTrains(200, 2100, 0.01, 0.02, r1, 1.1, 12);
  times = [t1, t2];
  ids = [i1, i2 + 200];
  [est, se] = eif_sine_response(times, ids, {0:199, 200:399}, [0.05 0.01], 1.1, 100, 2100);
  assert(size(est), [2 1]);
  assert(all(abs(real(est - r1)) <= 3 * real(se)) && all(abs(imag(est - r1)) <= 3 * imag(se)));
  % The same trains read with the wrong phase are turned away from r1.
  wrong = eif_sine_response(t1, i1, 0:199, 0.05, 1.1 + pi / 2, 100, 2100);
  assert(abs(wrong - r1) > 10 * abs(se(1)));
end

function refusals()
  id = 'eif_sine_response:badInput';
  assert_error(@() eif_sine_response(1, 0, 0, 0.0001, 0, 0, 100), id, ...
               'no whole period of f = 0.0001 kHz fits between Tburn and T.');
  assert_error(@() eif_sine_response(1, 0, [0 0], 0.01, 0, 0, 1000), id, ...
               'the neurons of frequency 1 must be distinct and at least one.');
  assert_error(@() eif_sine_response(1, 0, {0, 1}, 0.01, 0, 0, 1000), id, ...
               'neurons must be a vector or a cell array of 1 vectors, one per frequency.');
  assert_error(@() eif_sine_response(1, 0, 0, -0.01, 0, 0, 1000), id, ...
               'f must hold positive finite frequencies (kHz).');
  assert_error(@() eif_sine_response(1, 0, 0, 0.01, [0 1], 0, 1000), id, ...
               'phase must be a real scalar or hold one value per frequency.');
  assert_error(@() eif_sine_response(1, 0, 0, 0.01, 0, 10, 10), id, ...
               'Tburn and T must be real scalars with T > Tburn.');
  assert_error(@() eif_sine_response(1, 0, 0, 0.01, 0, 10), 'eif_sine_response:notEnoughInputs', ...
               'Not enough input arguments.');
end
