function s = eif_demo_sine_gain(c)
%EIF_DEMO_SINE_GAIN  The demo's second estimate of the gain: uncoupled neurons driven by sines.
%   s = eif_demo_sine_gain(c) simulates, for the neuron c of eif_demo (ms,
%   mV), five populations of uncoupled neurons, each driven through
%   eif_network's 'Input' by a cosine of its own frequency (1 to 300 Hz, as
%   sine_phase pi/2), and estimates from the spike record, with
%   eif_sine_response, the gain |A(f)| = r0 |r1(f)| per mV that eif_response
%   predicts. The amplitude grows with the frequency, where the membrane
%   filters the input, so the rate's modulation stays small against its mean
%   and large against the noise. dt = 0.025 ms: at 0.1 ms the spikes' place
%   on the grid moves the 300 Hz estimate by several standard errors.
%
%   s has the run's inputs (freqHz, amp, Ncells, dt, T, Tburn, seed) and
%   the estimates per frequency: r1 and se (eif_sine_response), r0 (Hz),
%   gain (Hz/mV) and its range low .. high of +-2 standard errors.
%
%   See also eif_demo, eif_sine_response, eif_response.
  s.freqHz = [1 10 30 100 300];
  s.amp = [1 1 1.5 3 4];                 % mV
  s.Ncells = 300;
  s.dt = 0.025;
  s.T = 3200;
  s.Tburn = 200;
  s.seed = 2;
  Npop = numel(s.freqHz);
  Ntot = Npop * s.Ncells;
  o = ones(1, Npop);
  sigmaVec = c.sigma * sqrt(2 * c.tau_m);
  in = struct('sine_amp', s.amp, 'sine_freq', s.freqHz / 1000, 'sine_phase', pi / 2);
  [~, times, ids] = eif_network(s.T, round(s.T / s.dt), s.Tburn, Npop, Ntot, s.Ncells * o, s.dt, ...
      zeros(1, Ntot), zeros(Npop), zeros(Npop), 5 * o, c.tau_m * o, c.EL * o, c.vth * o, c.vre * o, ...
      c.tauref * o, 0:Ntot, zeros(1, Ntot), zeros(1, Ntot), s.Ncells * (0:Npop), 0, c.mu * o, ...
      sigmaVec * o, c.DeltaT * o, c.VT * o, zeros(1, Npop), 0, 0, 2e6, 'Input', in, 'Seed', s.seed);
  groups = arrayfun(@(p) (p - 1) * s.Ncells + (0:s.Ncells - 1), 1:Npop, 'UniformOutput', false);
  [s.r1, s.se, s.r0] = eif_sine_response(times, ids, groups, s.freqHz / 1000, pi / 2, s.Tburn, s.T);
  % |r1| and its error, from those of the two parts.
  magnitude = abs(s.r1);
  magnitudeSE = sqrt((real(s.r1) .* real(s.se)) .^ 2 + (imag(s.r1) .* imag(s.se)) .^ 2) ./ magnitude;
  perMV = s.r0(:)' ./ s.amp;
  s.gain = perMV .* magnitude(:)';
  s.low = perMV .* (magnitude(:)' - 2 * magnitudeSE(:)');
  s.high = perMV .* (magnitude(:)' + 2 * magnitudeSE(:)');
end
