function tests = test_validation()
% The simulator against the theory: uncoupled EIF neurons simulated by
% eif_network fire at the rate eif_rate gives, and their spike trains have
% the power spectrum eif_spectrum gives, within the statistical error of
% the run plus a bound on the bias of the time step.
%
% The units: eif_network's noise term sigma_vec*g*sqrt(dt)/tau_m is a
% diffusion of strength (sigma_vec/tau_m)^2/2 per ms, the analyses'
% sigma^2/tau_m, so sigma = sigma_vec/sqrt(2*tau_m); E0 = EL + mu_vec;
% the analyses count time in ms, so rates come out per ms and take
% frequencies in kHz.
%
% Statistical error: the standard error of the mean rate is the spread of
% the neurons' rates over sqrt(N); that of an averaged periodogram the
% spread of the K periodograms over sqrt(K) (about S/sqrt(K)). Each
% comparison allows 4 standard errors.
%
% Time-step bias: the Euler scheme sees a crossing only at the end of a
% step, the refractory test is strict and the upswing is integrated
% coarsely, so each interspike interval comes out a few steps too long.
% Measured with 1000 neurons over 10 s: the rate is low by 1.4%, 0.74%
% and 0.40% at 48.5 Hz for dt = 0.1, 0.05, 0.025 ms, and by 0.67%, 0.38%
% and 0.04% (+-0.18%) at 15.4 Hz: about 3 steps per interval, -3*dt*r0.
% The bound allowed is the effect of a dead time 6 steps longer, the
% difference between the theory with tauref and with tauref + 6*dt. The
% grid step of the analyses (dV = 0.01 mV) moves the rate by about
% 0.01% (against dV = 0.001 mV), and the spike times on the grid of dt
% change the spectrum by a factor sinc(pi f dt)^2 > 0.9996 below 200 Hz.
  tests = {@rate_matches_eif_rate, @spectrum_matches_eif_spectrum};
end

function rate_matches_eif_rate()
  run = uncoupledRun();
  for p = 1:numel(run.mu)
    c = cellOf(run, p, 0);
    theory = 1000 * eif_rate(c{:});
    cs = cellOf(run, p, 6 * run.dt);
    slow = 1000 * eif_rate(cs{:});
    r = run.rates(run.pinds(p) + 1 : run.pinds(p + 1));
    se = std(r) / sqrt(numel(r));
    tolerance = 4 * se + abs(theory - slow);
    assert(abs(mean(r) - theory) < tolerance, ...
           sprintf('mu = %g mV: simulated %.3f Hz, eif_rate %.3f Hz, tolerance %.3f Hz', ...
                   run.mu(p), mean(r), theory, tolerance));
  end
end

function spectrum_matches_eif_spectrum()
  run = uncoupledRun();
  p = 1;                                        % the 15 Hz group
  freqHz = [2 5 10 20 30 40 60 100 200];        % multiples of 1/L, L = 1000 ms
  neurons = run.pinds(p) : run.pinds(p + 1) - 1;
  segments = (run.T - run.Tburn) / 1000;
  [S, se, K] = eif_spike_spectrum(run.times, run.ids, neurons, run.Tburn, run.T, ...
                                  freqHz / 1000, segments);
  assert(K, numel(neurons) * segments);
  c = cellOf(run, p, 0);
  theory = eif_spectrum(freqHz' / 1000, c{:}, eif_rate(c{:}));
  cs = cellOf(run, p, 6 * run.dt);
  slow = eif_spectrum(freqHz' / 1000, cs{:}, eif_rate(cs{:}));
  tolerance = 4 * se + abs(theory - slow);
  for i = 1:numel(freqHz)
    assert(abs(S(i) - theory(i)) < tolerance(i), ...
           sprintf('%g Hz: simulated %.3f Hz, eif_spectrum %.3f Hz, tolerance %.3f Hz', ...
                   freqHz(i), 1000 * S(i), 1000 * theory(i), 1000 * tolerance(i)));
  end
  % The estimate is sharp enough to tell the dip below r0 at low
  % frequencies from the peak near 35 Hz.
  assert(S(1) < 0.6 * S(6));
end

% One simulation serves both tests: 200 neurons at 15 Hz and 200 at 48 Hz,
% 20 s at dt = 0.05 ms, no synapses, no common noise.
function run = uncoupledRun()
  persistent cached
  if isempty(cached)
    run.tau_m = 10; run.EL = -65; run.VT = -50; run.DeltaT = 2; run.vth = -30;
    run.vre = -65; run.tauref = 2; run.sigma = 4;
    run.mu = [12 20];
    run.dt = 0.05; run.T = 20000; run.Tburn = 1000;
    Ncells = [200 200];
    Ntot = sum(Ncells);
    run.pinds = [0 cumsum(Ncells)];
    sigma_vec = run.sigma * sqrt(2 * run.tau_m);
    [wind, wpost, wval] = eif_synapses_from_weights(sparse(Ntot, Ntot));
    o = [1 1];
    [run.rates, times, ids] = eif_network(run.T, round(run.T / run.dt), run.Tburn, 2, Ntot, ...
        Ncells, run.dt, zeros(1, Ntot), zeros(2), zeros(2), 5 * o, run.tau_m * o, ...
        run.EL * o, run.vth * o, run.vre * o, run.tauref * o, wind, wpost, wval, ...
        run.pinds, 0, run.mu, sigma_vec * o, run.DeltaT * o, run.VT * o, 0 * o, 0, 0, 1e6);
    n = nnz(times);
    assert(n < 1e6, 'the spike record filled up');
    run.times = times(1:n);
    run.ids = ids(1:n);
    cached = run;
  end
  run = cached;
end

% The analyses' ten parameters for group p, its dead time lengthened by
% extra ms.
function c = cellOf(run, p, extra)
  c = {run.EL + run.mu(p), run.sigma, run.tauref + extra, run.vre, run.VT, run.vth, ...
       run.DeltaT, run.tau_m, -100, 0.01};
end
