function tests = test_network_validation()
% The network theory against simulation: a weakly coupled E/I network run
% by eif_simulate fires at the rates of eif_mean_field, and its population
% spectra and cross-spectra are those of eif_network_spectra, within the
% statistical error of the run plus a stated bound on the theory's bias.
%
% Statistical error: 4 standard errors. That of a population rate is the
% spread of its rate over the 200 ms segments of the run over their
% square root; that of a spectrum, averaged over a band of 10 frequencies
% (multiples of 5 Hz, nearly independent), the spread of the segments'
% periodograms, combined over the band.
%
% Bias bound: the theory is approximate even at weak coupling (the
% diffusion approximation, white noise in place of synaptic currents
% filtered over 1-2 ms, the mean in-degree, linear response, the Euler
% step). Measured on this network in 15-20 s runs: rates 0.1-1.3 % low,
% a neuron's own spectrum about 1 % low, population spectra and
% cross-spectra within 5 % in bands of 45 Hz (9 % for the I population
% at 5-50 Hz when the same network has no common noise). The
% coupling-strength sweep (examples/eif_theory_sweep.m) finds errors
% growing beyond these weights. Allowed: 3 % of the rate and of a
% neuron's own spectrum, 12 % of the predicted value of a population
% spectrum or of a pair cross-spectrum (of the modulus, for a complex
% one).
  tests = {@weakly_coupled_rates_match_mean_field, ...
           @weakly_coupled_spectra_match_linear_response, ...
           @weakly_coupled_neurons_and_pairs_match, ...
           @delayed_common_noise_sets_the_phase};
end

function weakly_coupled_rates_match_mean_field()
  run = weaklyCoupledRun();
  rates = eif_mean_field(run.net);
  for i = 1:2
    simulated = mean(run.rates(run.pinds(i) + 1 : run.pinds(i + 1)));
    tolerance = 4 * run.rateSE(i) + 0.03 * rates(i);
    assert(abs(simulated - rates(i)) < tolerance, ...
           sprintf('population %d: simulated %.3f Hz, mean field %.3f Hz, tolerance %.3f Hz', ...
                   i, simulated, rates(i), tolerance));
  end
end

function weakly_coupled_spectra_match_linear_response()
  run = weaklyCoupledRun();
  [S, ~, ~, th] = eif_network_spectra(run.net, run.freqs);
  [Ss, se] = eif_population_spectra(run.times, run.ids, run.pinds, run.Tburn, run.T, ...
                                    run.freqs, run.segments);
  names = {'E', 'I'};
  for pair = [1 1; 2 2; 1 2]'
    i = pair(1); j = pair(2);
    [simulated, err] = bandMeans(Ss(i, j, :), se(i, j, :));
    theory = bandMeans(S(i, j, :));
    for b = 1:numel(theory)
      bias = 0.12 * abs(theory(b));
      label = sprintf('S(%s,%s) at %d-%d Hz: simulated %.4f%+.4fi Hz, theory %.4f%+.4fi Hz', ...
                      names{i}, names{j}, run.freqs(10 * b - 9), run.freqs(10 * b), ...
                      real(simulated(b)), imag(simulated(b)), real(theory(b)), imag(theory(b)));
      assert(abs(real(simulated(b) - theory(b))) < 4 * real(err(b)) + bias, label);
      assert(abs(imag(simulated(b) - theory(b))) < 4 * imag(err(b)) + bias, label);
    end
  end
  % The test is sharp enough to see the network: the E population's
  % low-frequency power is more than twice that of independent neurons,
  % and E and I are clearly correlated.
  [low, err] = bandMeans(Ss(:, :, 1:10), se(:, :, 1:10));
  independent = mean(th.single(1, 1:10)) / run.net.N(1);
  assert(real(low(1, 1)) > 2 * independent);
  assert(real(low(1, 2)) > 10 * real(err(1, 2)));
end

function weakly_coupled_neurons_and_pairs_match()
  % A neuron's own spectrum is that of eif_spectrum at the mean field's
  % input (within the rate's bias bound), and the mean cross-spectrum of
  % two of its population's neurons, (N S_pop - S_neuron)/(N - 1) in the
  % run, is C(i,i).
  run = weaklyCoupledRun();
  [~, C, ~, th] = eif_network_spectra(run.net, run.freqs);
  [Ss, se] = eif_population_spectra(run.times, run.ids, run.pinds, run.Tburn, run.T, ...
                                    run.freqs, run.segments);
  for i = 1:2
    N = run.net.N(i);
    [single, seSingle] = eif_spike_spectrum(run.times, run.ids, run.pinds(i) : run.pinds(i + 1) - 1, ...
                                            run.Tburn, run.T, run.freqs / 1000, run.segments);
    [simulated, err] = bandMeans(reshape(1000 * single, 1, 1, []), reshape(1000 * seSingle, 1, 1, []));
    theory = bandMeans(reshape(th.single(i, :), 1, 1, []));
    assert(all(abs(simulated - theory) < 4 * real(err) + 0.03 * theory), ...
           sprintf('population %d: neuron spectra %s Hz, theory %s Hz', i, mat2str(simulated', 4), ...
                   mat2str(theory', 4)));
    pairs = (N * Ss(i, i, :) - reshape(1000 * single, 1, 1, [])) / (N - 1);
    [simulated, err] = bandMeans(real(pairs), N / (N - 1) * real(se(i, i, :)));
    theory = bandMeans(real(C(i, i, :)));
    assert(all(abs(simulated - theory) < 4 * real(err) + 0.12 * abs(theory)), ...
           sprintf('population %d: pair cross-spectra %s Hz, theory %s Hz', i, ...
                   mat2str(simulated', 3), mat2str(theory', 3)));
  end
end

function delayed_common_noise_sets_the_phase()
  % Two unconnected populations share the common noise; the second one's
  % spikes are delivered 5 ms after its crossings (with tauref 0 that
  % changes nothing else), so its cross-spectrum with the first turns by
  % exp(+2 pi i f 5 ms). The common noise reaches each neuron scaled by
  % tau_m(i)/tau_m(1).
  net = struct('N', [200 200], 'tau_m', [10 15], 'EL', -65, 'vth', -30, 'vre', -65, ...
               'tauref', [2 0], 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [18 22], ...
               'taurise', [1 2], 'p0', 0, 'J', 0, 'delay', [0 5], 'sigma_common', 3);
  T = 11000; Tburn = 1000;
  rand('seed', 5);
  [~, times, ids, built] = eif_simulate(net, T, 'Tburn', Tburn, 'Seed', 5);
  freqs = 5:5:100;
  [Ss, se] = eif_population_spectra(times, ids, built.pinds, Tburn, T, freqs, (T - Tburn) / 200);
  S = eif_network_spectra(net, freqs);
  undelayed = net;
  undelayed.delay = [0 0];
  S0 = eif_network_spectra(undelayed, freqs);
  [simulated, err] = bandMeans(Ss(1, 2, :), se(1, 2, :));
  theory = bandMeans(S(1, 2, :));
  wrong = bandMeans(S0(1, 2, :));
  bound = @(x) 4 * abs(err) + 0.12 * abs(x);
  for b = 1:2
    label = sprintf('S(1,2) at %d-%d Hz: simulated %.4f%+.4fi Hz, theory %.4f%+.4fi Hz', ...
                    freqs(10 * b - 9), freqs(10 * b), real(simulated(b)), imag(simulated(b)), ...
                    real(theory(b)), imag(theory(b)));
    assert(abs(simulated(b) - theory(b)) < bound(theory(b)), label);
  end
  % Without the delay's turn the low band would not match.
  assert(abs(simulated(1) - wrong(1)) > bound(wrong(1)));
  [diagonal, errD] = bandMeans(Ss(2, 2, :), se(2, 2, :));
  theoryD = bandMeans(S(2, 2, :));
  assert(all(abs(diagonal - theoryD) < 4 * real(errD) + 0.12 * theoryD));
end

% Means over bands of 10 frequencies, and the standard error of each mean
% from the per-frequency errors (complex: real and imaginary parts apart).
function [m, err] = bandMeans(x, se)
  n = size(x, 3) / 10;
  m = squeeze(mean(reshape(x, size(x, 1), size(x, 2), 10, n), 3));
  if nargin > 1
    re = sqrt(sum(reshape(real(se), size(x, 1), size(x, 2), 10, n) .^ 2, 3)) / 10;
    im = sqrt(sum(reshape(imag(se), size(x, 1), size(x, 2), 10, n) .^ 2, 3)) / 10;
    err = squeeze(complex(re, im));
  end
end

% 1600 E and 400 I neurons, about 100 inputs each (jumps of 0.14 to 0.49
% mV), synaptic currents of 1 and 2 ms, no delay, a common noise; 15 s
% after a burn-in of 1 s. One simulation serves the rate and spectra tests.
function run = weaklyCoupledRun()
  persistent cached
  if isempty(cached)
    run.net = struct('N', [1600 400], 'tau_m', [10 8], 'EL', -65, 'vth', -30, 'vre', -65, ...
                     'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [22 20], ...
                     'taurise', [1 2], 'p0', 0.05, 'J', [1.5 -4; 3 -4], ...
                     'sigma_common', 1.5, 'dt', 0.05);
    run.T = 16000;
    run.Tburn = 1000;
    run.segments = (run.T - run.Tburn) / 200;
    run.freqs = 5:5:200;
    rand('seed', 2);
    [run.rates, run.times, run.ids, built] = eif_simulate(run.net, run.T, 'Tburn', run.Tburn, ...
                                                         'Seed', 2);
    run.pinds = built.pinds;
    % Population rates per segment, for the rates' standard errors.
    L = (run.T - run.Tburn) / run.segments;
    used = run.times > run.Tburn;
    seg = min(floor((run.times(used) - run.Tburn) / L), run.segments - 1) + 1;
    pop = 1 + (run.ids(used) >= run.pinds(2));
    counts = accumarray([seg(:) pop(:)], 1, [run.segments 2]);
    perSegment = 1000 * counts ./ (L * repmat(run.net.N, run.segments, 1));
    run.rateSE = std(perSegment, 0, 1) / sqrt(run.segments);
    cached = run;
  end
  run = cached;
end
