function bench_network_theory(rounds)
%BENCH_NETWORK_THEORY  The network theory against the simulation it replaces.
%   bench_network_theory()
%   bench_network_theory(rounds)
%
%   Times, in alternating rounds of one run, eif_network_spectra for 1000
%   frequencies (1 to 1000 Hz) of a two-population E/I network (1600 E and
%   400 I neurons, about 100 inputs each) and eif_simulate of the same
%   network for 2 s of simulated time. Prints each round and the ratios:
%     - simulation per simulated second / theory for 1000 frequencies;
%     - the simulation a spectrum of the same resolution needs: on the 1 Hz
%       grid (1000 ms segments) with a standard error of 5 % per
%       frequency, 400 segments, i.e. 400 s of simulated time (the
%       periodogram of a segment has a standard deviation about equal to
%       its mean), against the theory.
%   Single-threaded figures, on whichever core the host gives; no time is
%   asserted. Needs the built plug-ins and matlab/ on the path, e.g.
%     octave-cli --eval "addpath('build/octave', 'bench'); bench_network_theory"
%
%   rounds  number of alternating rounds (default 3).
%
%   See also eif_network_spectra, eif_simulate, eif_mean_field.

  if nargin < 1
    rounds = 3;
  end
  net = struct('N', [1600 400], 'tau_m', [10 8], 'EL', -65, 'vth', -30, 'vre', -65, ...
               'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [22 20], ...
               'taurise', [1 2], 'p0', 0.05, 'J', [1.5 -4; 3 -4], 'sigma_common', 1.5, ...
               'dt', 0.05);
  freqs = 1:1000;
  Tsim = 2000;                                % ms per simulation round
  rand('seed', 1);
  [~, ~, ~, built] = eif_simulate(net, 10);   % one table for every round
  table = built.synapses;
  theory = zeros(1, rounds);
  perSecond = zeros(1, rounds);
  fprintf('round   theory, 1000 freqs (s)   simulation per simulated s (s)   ratio\n');
  for k = 1:rounds
    started = tic;
    eif_network_spectra(net, freqs);
    theory(k) = toc(started);
    started = tic;
    eif_simulate(net, Tsim, 'Synapses', table);
    perSecond(k) = toc(started) / (Tsim / 1000);
    fprintf('%5d   %22.3f   %30.3f   %5.1f\n', k, theory(k), perSecond(k), perSecond(k) / theory(k));
  end
  ratio = perSecond ./ theory;
  fprintf(['\nOne simulated second costs %.1f times the theory for 1000 frequencies ' ...
           '(rounds %.1f to %.1f).\n'], median(ratio), min(ratio), max(ratio));
  fprintf(['A simulated spectrum on the same 1 Hz grid with 5 %% standard error ' ...
           '(400 s simulated) costs about %.0f times the theory (%.0f s against %.2f s).\n'], ...
          400 * median(ratio), 400 * median(perSecond), median(theory));
end
