function tests = test_network_theory()
% The network description, the mean field and the linear-response spectra
% without simulation: limits that must hold exactly or to rounding, the
% conventions checked against what eif_network does, and the refusals.
% (test_network_validation holds the theory against simulated networks.)
  tests = {@uncoupled_limit_is_the_single_neuron, ...
           @common_noise_alone_correlates_every_pair, ...
           @charge_per_spike_is_what_the_simulator_delivers, ...
           @derived_quantities_follow_the_simulator, ...
           @default_grid_puts_the_reset_on_it, ...
           @description_refusals_name_the_field, ...
           @mean_field_is_self_consistent, ...
           @mean_field_finds_several_solutions, ...
           @simulate_builds_the_29_inputs, ...
           @simulate_passes_the_seed_on, ...
           @simulate_refusals, ...
           @population_spectra_by_hand, ...
           @help_texts_give_identifiers_and_units};
end

% Three populations of different cells, synapses of weight 0, delays, no
% common noise.
function net = uncoupledNet()
  net = struct('N', [300 120 7], 'tau_m', [10 7.3 13], 'EL', [-65 -63 -66], ...
               'vth', [-30 -35 -28], 'vre', [-65 -60 -70], 'tauref', [2 1.3 0], ...
               'DeltaT', [2 1.7 2.6], 'VT', [-50 -52 -49], 'mu', [12 10 15], ...
               'sigma', [18 15 21], 'taurise', [1 2 3], 'p0', 0.1, 'J', 0, ...
               'delay', [0 0.5 2]);
end

function c = cellOf(net, i, E0, sigma_a)
  c = {E0, sigma_a, net.tauref(i), net.vre(i), net.VT(i), net.vth(i), net.DeltaT(i), ...
       net.tau_m(i), net.vlb(i), net.dV(i)};
end

function uncoupled_limit_is_the_single_neuron()
  % Without synaptic weight and common noise every population is eif_rate's
  % neuron with E0 = EL + mu and sigma_a = sqrt(sigma^2/(2 tau_m)), and the
  % population spectrum is eif_spectrum/N, to the last bit.
  net = eif_check_network(uncoupledNet());
  freqs = [1 7.5 40 123 800];
  [r, E0, sigma_a, info] = eif_mean_field(net);
  [S, C, rho, th] = eif_network_spectra(net, freqs);
  fk = freqs' / 1000;
  for i = 1:3
    e0 = net.EL(i) + net.mu(i);
    s = sqrt(net.sigma(i) ^ 2 / (2 * net.tau_m(i)));
    c = cellOf(net, i, e0, s);
    r0 = eif_rate(c{:});
    assert(E0(i) == e0 && sigma_a(i) == s);
    assert(info.rate(i) == r0 && r(i) == 1000 * r0);
    assert(th.rates(i) == r(i));
    assert(isequal(squeeze(S(i, i, :)), 1000 * (eif_spectrum(fk, c{:}, r0) / net.N(i))));
    assert(isequal(th.single(i, :)', 1000 * eif_spectrum(fk, c{:}, r0)));
    assert(isequal(th.response(i, :).', 1000 * (r0 * eif_response(fk, c{:}, 1))));
    for j = [1:i-1, i+1:3]
      assert(all(S(i, j, :) == 0) && all(C(i, j, :) == 0) && rho(i, j) == 0);
    end
  end
  assert(max(abs(rho(:))) < 1e-12);
  assert(all(th.detIM == 1));
end

function common_noise_alone_correlates_every_pair()
  % The common noise reaches population i as sigma_common*tau_m(i)/tau_m(1)
  % in E0 units; with no synapses it is the only thing neurons share. Two
  % distinct neurons of i and j then have the cross-spectrum
  % sigma_common^2 b_i b_j^*, b_i = A_i tau_m(i)/tau_m(1) exp(-2 pi i f d_i),
  % the same on the diagonal (the population spectrum holds it with weight
  % 1 - 1/N), and S0/N comes on top.
  net = uncoupledNet();
  net.sigma_common = 4;
  net = eif_check_network(net);
  freqs = [2 15 60 250];
  fk = freqs / 1000;
  [S, C, rho, th] = eif_network_spectra(net, freqs);
  b = zeros(3, numel(freqs));
  single0 = zeros(1, 3);
  slope = zeros(1, 3);
  for i = 1:3
    c = cellOf(net, i, th.E0(i), th.sigma_a(i));
    r0 = th.rates(i) / 1000;
    A = r0 * eif_response(fk', c{:}, 1).';
    b(i, :) = A * net.tau_m(i) / net.tau_m(1) .* exp(-2i * pi * fk * net.delay(i));
    % Zero-frequency values from other routes: dr/dE0 by central differences
    % of eif_rate, the spectrum at a frequency well below every rate.
    up = cellOf(net, i, th.E0(i) + 1e-3, th.sigma_a(i));
    down = cellOf(net, i, th.E0(i) - 1e-3, th.sigma_a(i));
    slope(i) = (eif_rate(up{:}) - eif_rate(down{:})) / 2e-3 * net.tau_m(i) / net.tau_m(1);
    single0(i) = eif_spectrum(1e-4, c{:}, r0);
  end
  for i = 1:3
    for j = 1:3
      pair = 1000 * net.sigma_common ^ 2 * b(i, :) .* conj(b(j, :));
      assert(squeeze(C(i, j, :)).', pair, 1e-10 * max(abs(pair)));
      expected = pair;
      if i == j
        expected = pair * (1 - 1 / net.N(i)) + th.single(i, :) / net.N(i);
      end
      assert(squeeze(S(i, j, :)).', expected, 1e-10 * max(abs(expected)));
      % Count correlations: sigma^2 (dr_i/dE0)(dr_j/dE0) scaled, over the
      % zero-frequency spectra. The central difference and the grid differ
      % from the response's limit by about dV relative.
      expectedRho = net.sigma_common ^ 2 * slope(i) * slope(j) / sqrt(single0(i) * single0(j));
      assert(abs(rho(i, j) - expectedRho) < 2e-3 * abs(expectedRho));
    end
  end
  % The limit at f = 0 is the Richardson value: it continues the spectra
  % of small frequencies smoothly.
  [S1, ~, ~, th1] = eif_network_spectra(net, 0.2);
  assert(abs(th.zero.S(1, 1) - real(S1(1, 1))) < 1e-3 * th.zero.S(1, 1));
  assert(abs(th.zero.single(2) - th1.single(2)) < 1e-3 * th.zero.single(2));
end

function charge_per_spike_is_what_the_simulator_delivers()
  % One spike from population 1 reaches two silent targets in population 2
  % (no noise, no leak to speak of: tau_m 1e4 ms, V at EL, the exponential
  % term nil). A target's potential rises by the charge w = J(tau_d -
  % dt)/taurise divided by tau_m, since the simulator adds the current
  % after the target's update, one decay step before the target sees it.
  % Thresholds 0.5 % below and above that rise: the first fires, the
  % second does not. With the charge J tau_d/taurise (2.5 % more) both would.
  dt = 0.05; tau_m = 1e4; tau_d = 2; Jw = 2e4;
  rise = Jw * (tau_d - dt) / tau_d / tau_m;            % mV
  net = struct('N', [1 2], 'tau_m', [10 tau_m], 'EL', -65, 'vth', [-30 -30], ...
               'vre', -70, 'tauref', [50 2], 'DeltaT', [2 0.01], 'VT', [-50 100], ...
               'mu', [100 0], 'sigma', 0, 'taurise', [tau_d 7], 'p0', [0 0; 1 0], ...
               'J', [0 0; Jw 0], 'dt', dt);
  [~, d] = eif_check_network(net);
  assert(abs(d.w(2, 1) / tau_m - rise) < 1e-12);
  net.vth = [-30 -65 + 0.995 * rise];
  [~, times1, ids1] = eif_simulate(net, 50);
  net.vth = [-30 -65 + 1.005 * rise];
  [~, times2, ids2] = eif_simulate(net, 50);
  assert(sum(ids1 == 0) == 1 && sum(ids2 == 0) == 1);  % the source fired once
  assert(sum(ids1 > 0) == 2, 'the targets below the charge did not fire');
  assert(~any(ids2 > 0), 'the targets above the charge fired');
  assert(times1(1) < 5);
end

function derived_quantities_follow_the_simulator()
  % tau_d: taurise(1) for the first population, taurise(2) for all others;
  % the weight of population j is divided by taurise(j); no autapses.
  net = struct('N', [10 20 30], 'tau_m', [10 20 5], 'EL', -65, 'vth', -30, 'vre', -60, ...
               'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', 0, 'sigma', 1, ...
               'taurise', [2 4 8], 'p0', [0.5 0.1 0.2; 0.3 0.4 0.5; 1 0 0.25], ...
               'J', [1 -2 -4; 2 -3 -5; 3 -1 -6], 'dt', 0.1, 'delay', [0 0.3 1.2]);
  [net, d] = eif_check_network(net);
  assert(d.tau_d, [2 4 4]);
  assert(d.K, [0.5*9 0.1*20 0.2*30; 0.3*10 0.4*19 0.5*30; 1*10 0 0.25*29], 1e-12);
  assert(d.w, net.J .* repmat([1.9/2 3.9/4 3.9/8], 3, 1), 1e-12);
  assert(d.delaySteps, [0 3 12]);
  assert(d.commonScale, [1 2 0.5]);
  assert(d.pinds, [0 10 30 60]);
  assert(d.Ntot, 60);
end

function default_grid_puts_the_reset_on_it()
  % Default: vlb = -100 and the largest dV <= 0.01 that puts vre on the
  % grid, so the rate is that of a finer grid on which vre lies; a dV that
  % leaves vre off the grid is refused.
  base = struct('N', 1, 'tau_m', 10, 'EL', -65, 'vth', -30.123, 'vre', -64.5678, ...
                'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', 12, 'sigma', 18, ...
                'taurise', 1, 'p0', 0, 'J', 0);
  net = eif_check_network(base);
  assert(net.vlb, -100);
  k = (net.vth - net.vre) / net.dV;
  assert(net.dV <= 0.01 && net.dV > 0.0099 && abs(k - round(k)) < 1e-9);
  r = eif_mean_field(net);
  c = cellOf(net, 1, -53, sqrt(18 ^ 2 / 20));
  c{10} = net.dV / 4;
  fine = 1000 * eif_rate(c{:});
  assert(abs(r - fine) < 2e-3 * fine);
  offGrid = base;
  offGrid.dV = 0.01;
  assert_error(@() eif_check_network(offGrid), 'eif_check_network:resetOffGrid', ...
               ['net.dV (0.01 mV) leaves net.vre of population 1 off the grid from net.vth ' ...
                'down to net.vlb: make vth - vre a whole number of steps, or leave dV to its default.']);
  given = base;
  given.vth = -30; given.vre = -65; given.dV = 0.05; given.vlb = -90;
  net = eif_check_network(given);
  assert(net.dV == 0.05 && net.vlb == -90);
end

function description_refusals_name_the_field()
  base = uncoupledNet();
  cases = {
    @(n) 3,                                   'eif_check_network:notStruct',    'The network description must be a scalar struct.'
    @(n) setfield(n, 'Tau_m', 1),             'eif_check_network:unknownField', 'net.Tau_m is not a field of a network description (see help eif_check_network).'
    @(n) rmfield(n, 'VT'),                    'eif_check_network:missingField', 'net.VT is missing.'
    @(n) setfield(n, 'tau_m', [1 2]),         'eif_check_network:badSize',      'net.tau_m must hold one value per population (3), or one for all.'
    @(n) setfield(n, 'J', ones(2)),           'eif_check_network:badSize',      'net.J must be Npop x Npop (3 x 3), or one value for all.'
    @(n) setfield(n, 'dt', [0.1 0.1]),        'eif_check_network:badSize',      'net.dt must be a single number.'
    @(n) setfield(n, 'N', [10 0 3]),          'eif_check_network:badValue',     'net.N must hold whole numbers >= 1.'
    @(n) setfield(n, 'N', []),                'eif_check_network:badSize',      'net.N must list at least one population.'
    @(n) setfield(n, 'tau_m', [10 -1 3]),     'eif_check_network:badValue',     'net.tau_m must be positive.'
    @(n) setfield(n, 'sigma', [1 NaN 1]),     'eif_check_network:badValue',     'net.sigma must be finite.'
    @(n) setfield(n, 'mu', 1i),               'eif_check_network:badValue',     'net.mu must be real numbers.'
    @(n) setfield(n, 'EL', 'a'),              'eif_check_network:badValue',     'net.EL must be real numbers.'
    @(n) setfield(n, 'vre', -20),             'eif_check_network:badValue',     'net.vre must lie below net.vth.'
    @(n) setfield(n, 'vlb', -65),             'eif_check_network:badValue',     'net.vlb must lie below net.vre.'
    @(n) setfield(n, 'p0', 1.5),              'eif_check_network:badValue',     'net.p0 must hold probabilities in [0, 1].'
    @(n) setfield(n, 'taurise', [1 0.05 3]),  'eif_check_network:badValue',     'net.taurise must exceed net.dt where it is a decay constant (entries 1 and 2).'
    @(n) setfield(n, 'delay', [0 0.125 0]),   'eif_check_network:badValue',     'net.delay must be a whole number of steps net.dt.'
    @(n) setfield(n, 'sigma_common', -1),     'eif_check_network:badValue',     'net.sigma_common must be >= 0.'
    @(n) setfield(n, 'dt', 0),                'eif_check_network:badValue',     'net.dt must be positive.'
  };
  for k = 1:size(cases, 1)
    assert_error(@() eif_check_network(cases{k, 1}(base)), cases{k, 2}, cases{k, 3});
  end
  % The theory's own refusals.
  quiet = base;
  quiet.sigma(2) = 0;
  assert_error(@() eif_mean_field(quiet), 'eif_mean_field:noNoise', ...
               'Population 2 has neither private nor common noise (net.sigma, net.sigma_common).');
  assert_error(@() eif_mean_field(base, [1 2]), 'eif_mean_field:badStart', ...
               'start must hold 3 rates (Hz) >= 0.');
  assert_error(@() eif_network_spectra(base, ones(2)), 'eif_network_spectra:badFrequencies', ...
               'freqs must be a real vector of frequencies (Hz).');
end

% An E/I network of 2000 neurons, about 100 inputs each.
function net = eiNet()
  net = struct('N', [1600 400], 'tau_m', [10 8], 'EL', -65, 'vth', -30, 'vre', -65, ...
               'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [22 20], ...
               'taurise', [1 2], 'p0', 0.05, 'J', [1.5 -4; 3 -4], 'sigma_common', 1.5);
end

function mean_field_is_self_consistent()
  net = eif_check_network(eiNet());
  [~, d] = eif_check_network(net);
  [r, E0, sigma_a, info] = eif_mean_field(net);
  rm = r' / 1000;
  assert(E0', (net.EL + net.mu)' + (d.K .* d.w) * rm, 1e-12);
  s2 = (net.sigma .^ 2 + (net.sigma_common * d.commonScale) .^ 2)' + (d.K .* d.w .^ 2) * rm;
  assert(sigma_a', sqrt(s2 ./ (2 * net.tau_m')), 1e-12);
  for i = 1:2
    c = cellOf(net, i, E0(i), sigma_a(i));
    assert(abs(1000 * eif_rate(c{:}) - r(i)) < 1e-8 * r(i));
  end
  assert(info.stable && size(info.solutions, 1) == 1);
  % Inhibition lowers the E rate below its uncoupled value.
  uncoupled = net;
  uncoupled.J = 0 * net.J;
  r0 = eif_mean_field(uncoupled);
  assert(r(1) < r0(1));
end

function mean_field_finds_several_solutions()
  % Strong recurrent excitation: a quiet state, an unstable middle one and
  % a state near saturation.
  net = struct('N', 500, 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, ...
               'DeltaT', 2, 'VT', -50, 'mu', 5, 'sigma', 15, 'taurise', 2, 'p0', 0.2, 'J', 6);
  assert(warningOf(@() eif_mean_field(net), 'eif_mean_field:multipleSolutions'));
  state = warning('off', 'eif_mean_field:multipleSolutions');
  [r, ~, ~, info] = eif_mean_field(net);
  warning(state);
  assert(size(info.solutions, 1), 3);
  assert(r == info.solutions(1) && r < 1);
  assert(info.stable);
  middle = sort(info.solutions);
  assert(warningOf(@() eif_mean_field(net, middle(2)), 'eif_mean_field:unstable'));
  state = warning('off', 'eif_mean_field:unstable');
  [rm, ~, ~, infoM] = eif_mean_field(net, middle(2));
  warning(state);
  assert(abs(rm - middle(2)) < 1e-6 * rm && ~infoM.stable);
end

% Whether fn() raises the warning id (turned into an error to catch it).
function raised = warningOf(fn, id)
  state = warning('error', id);
  raised = false;
  try
    fn();
  catch err
    raised = strcmp(err.identifier, id);
  end
  warning(state);
end

function simulate_builds_the_29_inputs()
  net = struct('N', [30 10], 'tau_m', [10 8], 'EL', -65, 'vth', -30, 'vre', -65, ...
               'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [22 20], ...
               'taurise', [1 2], 'p0', 0.2, 'J', [1.5 -4; 3 -4], 'delay', [0.5 1], ...
               'dt', 0.1, 'sigma_common', 1.5);
  rand('seed', 3);
  [rates, times, ids, built] = eif_simulate(net, 300, 'Tburn', 50, 'maxns', 5000);
  in = built.inputs;
  assert(numel(in), 29);
  assert({in{1:5}}, {300, 3000, 50, 2, 40});
  assert(in{7}, 0.1);
  assert(in{26}, [5 10]);
  assert(in{27}, 10);
  assert(in{28}, 1.5);
  assert(in{29}, 5000);
  assert(isequal(in{20}, built.synapses.pinds) && isequal(double(in{20})', [0 30 40]));
  assert(size(rates), [1 40]);
  assert(numel(times) == numel(ids) && all(times > 0) && numel(times) < 5000);
  assert(all(ids >= 0 & ids < 40));
  % The raw call takes the same inputs; the table can be reused.
  [~, ~, ~, again] = eif_simulate(net, 300, 'Synapses', built.synapses, 'maxns', 5000, 'Tburn', 50);
  assert(isequal(again.inputs, in));
  [r2, t2] = eif_network(in{:});
  assert(size(r2), [1 40]);
  assert(numel(t2), 5000);
  % One population: the simulator gets a second decay constant.
  one = struct('N', 5, 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, ...
               'DeltaT', 2, 'VT', -50, 'mu', 13, 'sigma', 20, 'taurise', 3, 'p0', 0, 'J', 0);
  [~, ~, ~, b1] = eif_simulate(one, 10);
  assert(b1.inputs{11}, [3 3]);
  assert(b1.inputs{29}, 5);                           % sum(N)*T/10
end

function simulate_passes_the_seed_on()
  % A seeded run is the raw seeded call, the same in every repetition;
  % another seed draws other noise.
  net = struct('N', [40 10], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, ...
               'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 20, 'taurise', [1 2], ...
               'p0', 0.2, 'J', [1.5 -4; 3 -4], 'sigma_common', 1);
  rand('seed', 4);
  [r1, t1, i1, built] = eif_simulate(net, 200, 'Seed', 7);
  [r2, t2, i2] = eif_simulate(net, 200, 'Synapses', built.synapses, 'Seed', 7);
  [r3, t3, i3] = eif_network(built.inputs{:}, 'Seed', 7);
  n = nnz(t3);
  assert(isequal(r1, r2, r3) && isequal(t1, t2, t3(1:n)) && isequal(i1, i2, i3(1:n)));
  assert(numel(t1) > 50);
  [~, t4] = eif_simulate(net, 200, 'Synapses', built.synapses, 'Seed', 8);
  assert(~isequal(t1, t4));
end

function simulate_refusals()
  net = uncoupledNet();
  rand('seed', 1);
  [~, ~, ~, built] = eif_simulate(net, 1);
  other = built.synapses;
  other.pinds = int32([0 300 400 427]);
  cases = {
    {},                                    'eif_simulate:notEnoughInputs', 'eif_simulate needs a network description and T.'
    {1.02},                                'eif_simulate:badTime',         'T must be a whole number of steps net.dt (0.05 ms).'
    {-1},                                  'eif_simulate:badTime',         'T must be a finite time (ms) >= 0.'
    {10, 'Tburn', NaN},                    'eif_simulate:badTime',         'Tburn must be a finite time (ms) >= 0.'
    {10, 'maxns'},                         'eif_simulate:missingValue',    'Option ''maxns'' has no value.'
    {10, 'maxnz', 3},                      'eif_simulate:unknownOption',   'Unknown option ''maxnz'' (Tburn, maxns, Seed, Synapses).'
    {10, 3, 3},                            'eif_simulate:unknownOption',   'Option names must be text, not double.'
    {10, 'MAXNS', 2.5},                    'eif_simulate:badOption',       'maxns must be a whole number >= 0.'
    {10, 'Seed', -1},                      'eif_simulate:badOption',       'Seed must be a whole number >= 0.'
    {10, 'Synapses', 3},                   'eif_simulate:badOption',       'Synapses must be a struct with fields wind, wpost, wval, pinds.'
    {10, 'Synapses', other},               'eif_simulate:badOption',       'Synapses was built for other populations: its pinds must be [0 cumsum(net.N)].'
  };
  for k = 1:size(cases, 1)
    args = cases{k, 1};
    if isempty(args)
      call = @() eif_simulate(net);
    else
      call = @() eif_simulate(net, args{:});
    end
    assert_error(call, cases{k, 2}, cases{k, 3});
  end
end

function population_spectra_by_hand()
  % Two populations of 2 and 1 neurons, one segment of 10 ms: X_i is the
  % sum of exp(-2 pi i f t) over the population's spikes over N_i.
  times = [1 2.5 4 7 9.5 0 0];
  ids = [0 2 1 0 2 0 0];                     % the zeros at the end are unused
  f = [100 250];                             % Hz
  [S, se, K] = eif_population_spectra(times, ids, [0 2 3], 0, 10, f, 1);
  assert(K == 1 && all(isnan(se(:))));
  fk = f / 1000;
  X1 = (exp(-2i * pi * fk * 1) + exp(-2i * pi * fk * 4) + exp(-2i * pi * fk * 7)) / 2;
  X2 = exp(-2i * pi * fk * 2.5) + exp(-2i * pi * fk * 9.5);
  expected = 1000 / 10 * [X1 .* conj(X1); X2 .* conj(X1); X1 .* conj(X2); X2 .* conj(X2)];
  assert(reshape(S, 4, 2), expected, 1e-12);
  % With one neuron per population the diagonal is eif_spike_spectrum's.
  [S, se] = eif_population_spectra(times, ids, [0 1 2 3], 0, 10, f, 2);
  single = eif_spike_spectrum(times, ids, 2, 0, 10, fk, 2);
  assert(squeeze(S(3, 3, :)), 1000 * single, 1e-12);
  assert(all(real(se(:)) >= 0 & imag(se(:)) >= 0) && all(imag(se(3, 3, :)) == 0));
end

function help_texts_give_identifiers_and_units()
  cases = {
    'eif_check_network',      'EIF_CHECK_NETWORK  Check a population-network', ...
        {'eif_check_network:unknownField', 'eif_check_network:resetOffGrid', 'mV ms', 'Example', 'See also'}
    'eif_simulate',           'EIF_SIMULATE  Simulate a described network', ...
        {'eif_simulate:badOption', '29 inputs', 'Seed', 'Example', 'See also'}
    'eif_mean_field',         'EIF_MEAN_FIELD  Self-consistent stationary rates', ...
        {'eif_mean_field:noConvergence', 'eif_mean_field:multipleSolutions', '(Hz', 'Example', 'See also'}
    'eif_network_spectra',    'EIF_NETWORK_SPECTRA  Linear-response spectra', ...
        {'eif_network_spectra:badFrequencies', 'S(f)     = (I - M)^-1 X (I - M)^-H', '(Hz)', 'Example', 'See also'}
    'eif_population_spectra', 'EIF_POPULATION_SPECTRA  Spectra and cross-spectra', ...
        {'eif_population_spectra:badInput', '(Hz)', 'Example', 'See also'}
  };
  for c = 1:size(cases, 1)
    text = get_help_text(cases{c, 1});
    assert(strncmp(strtrim(text), cases{c, 2}, numel(cases{c, 2})), sprintf('help %s: H1 line', cases{c, 1}));
    for k = 1:numel(cases{c, 3})
      assert(~isempty(strfind(text, cases{c, 3}{k})), sprintf('help %s lacks "%s"', cases{c, 1}, cases{c, 3}{k}));
    end
  end
end
