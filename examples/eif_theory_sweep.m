function results = eif_theory_sweep(gains, T)
%EIF_THEORY_SWEEP  Where the network theory breaks down: a coupling-strength sweep.
%   results = eif_theory_sweep()
%   results = eif_theory_sweep(gains, T)
%
%   Scales all weights J of a weakly coupled E/I network (1600 E + 400 I
%   neurons, about 100 inputs per neuron, jumps of 0.14-0.49 mV at gain 1,
%   common noise, no delay) by each gain, simulates it for T ms with
%   eif_simulate (after 1000 ms of burn-in) and compares the simulated
%   population rates and spectra with eif_mean_field and
%   eif_network_spectra. Prints one line per gain:
%     rate errors (simulated/theory - 1) of E and I,
%     the largest relative spectral error of E, I and of the E-I
%     cross-spectrum over four 45 Hz bands from 5 to 200 Hz (the
%     cross-spectrum relative to its largest band value), each with the
%     typical standard error of the estimate,
%     the largest |M| (loop gain) and the smallest |det(I - M)| over the
%     bands (a value near 0 means an instability of the linear theory).
%
%   gains  weights' scale factors (default [0.5 1 2 2.5 4 6 8]).
%   T      simulated time per gain (ms, default 11000); each gain takes
%          about 2 s of computing per second simulated.
%   results  struct array, one element per gain, with the figures printed
%          and, per spectrum (rows E, I, E-I), the worst band (Hz) and the
%          band means simulated and predicted (Hz).
%
%   See also eif_simulate, eif_mean_field, eif_network_spectra,
%   eif_population_spectra.

  if nargin < 1 || isempty(gains)
    gains = [0.5 1 2 2.5 4 6 8];
  end
  if nargin < 2
    T = 11000;
  end
  Tburn = 1000;
  L = 200;                                   % ms: spectra on the 5 Hz grid
  f = 5:5:200;
  bands = reshape(1:numel(f), 10, []);       % four bands of ten frequencies
  base = weakNetwork();
  fprintf(['  gain  jump(mV)  rate E     rate I    | spectrum E      spectrum I      ' ...
           'cross E-I       | max|M|  min|det|\n']);
  for k = 1:numel(gains)
    net = base;
    net.J = gains(k) * base.J;
    res.gain = gains(k);
    [~, d] = eif_check_network(net);
    res.jump = max(max(abs(d.w) ./ repmat(net.tau_m', 1, 2)));   % mV per spike
    [rates, times, ids, built] = eif_simulate(net, T, 'Tburn', Tburn, 'Seed', 1);   % table and noise
    p = built.pinds;
    try
      [S, ~, ~, th] = eif_network_spectra(net, f);
    catch err
      fprintf('%6.2f  theory failed: %s\n', gains(k), err.message);
      continue;
    end
    [Ss, se] = eif_population_spectra(times, ids, p, Tburn, T, f, (T - Tburn) / L);
    for i = 1:2
      res.rateSim(i) = mean(rates(p(i) + 1:p(i + 1)));
    end
    res.rateTheory = th.rates;
    res.rateError = res.rateSim ./ th.rates - 1;
    pairs = [1 1; 2 2; 1 2];
    for q = 1:3
      sim = bandMeans(Ss(pairs(q, 1), pairs(q, 2), :), bands);
      theory = bandMeans(S(pairs(q, 1), pairs(q, 2), :), bands);
      err = sqrt(bandMeans(abs(se(pairs(q, 1), pairs(q, 2), :)) .^ 2, bands) / size(bands, 1));
      scale = abs(theory);
      if q == 3
        scale = max(abs(theory)) * ones(size(theory));
      end
      [res.spectrumError(q), worst] = max(abs(sim - theory) ./ scale);
      res.spectrumSE(q) = err(worst) / scale(worst);
      res.worstBand(q, :) = f(bands([1 end], worst));
      res.bandSimulated(q, :) = sim;
      res.bandTheory(q, :) = theory;
    end
    res.maxM = max(abs(th.M(:)));
    res.minDet = min(abs(th.detIM));
    results(k) = res; %#ok<AGROW>
    fprintf('%6.2f  %6.2f   %+6.1f%%  %+6.1f%%   | %5.1f%% (+-%3.1f)  %5.1f%% (+-%3.1f)  %5.1f%% (+-%3.1f) | %6.2f  %6.3f\n', ...
            res.gain, res.jump, 100 * res.rateError, 100 * [res.spectrumError; res.spectrumSE], ...
            res.maxM, res.minDet);
  end
end

function m = bandMeans(x, bands)
  x = x(:);
  m = mean(x(bands), 1);
end

function net = weakNetwork()
  net = struct('N', [1600 400], 'tau_m', [10 8], 'EL', -65, 'vth', -30, 'vre', -65, ...
               'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [22 20], ...
               'taurise', [1 2], 'p0', 0.05, 'J', [1.5 -4; 3 -4], 'sigma_common', 1.5, ...
               'dt', 0.05);
end
