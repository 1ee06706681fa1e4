function [S, se, K, power] = eif_population_spectra(times, ids, pinds, t0, t1, freqs, nseg)
%EIF_POPULATION_SPECTRA  Spectra and cross-spectra of recorded population activities (ms; Hz).
%   [S, se, K] = eif_population_spectra(times, ids, pinds, t0, t1, freqs, nseg)
%   [S, se, K, power] = eif_population_spectra(...)
%
%   The estimate, from the spike record of eif_network or eif_simulate, of
%   what eif_network_spectra predicts: the power spectra and cross-spectra
%   of the populations' averaged spike trains x_i(t) = (1/N_i) sum_n s_n(t).
%   The window [t0, t1) is cut into nseg segments of length L = (t1 -
%   t0)/nseg; in each segment
%       X_i(f) = (1/N_i) sum_k exp(-2 pi i f (t_k - start)),
%   the sum over the spikes t_k of population i in the segment, and the
%   cross-periodograms X_i X_j^* / L are averaged over the K = nseg
%   segments.
%
%   times, ids  the spike record: delivery times (ms) and neurons counted
%               from 0 (eif_network's outputs 2 and 3, or eif_simulate's).
%               Entries with time 0 (unused record entries) are ignored.
%   pinds       population boundaries, Npop+1 values (eif_simulate's
%               built.pinds, or eif_network's input 19): population p
%               (counted from 1) holds neurons pinds(p) .. pinds(p+1)-1,
%               counted from 0, and has N_p = pinds(p+1) - pinds(p).
%   t0, t1      the window (ms).
%   freqs       frequencies (Hz), any vector. A largest |freqs| below 1
%               but not 0 (kHz given, most likely) gives the warning
%               eif_population_spectra:suspectInput.
%   nseg        number of segments (default 1).
%
%   S   Npop x Npop x numel(freqs) spectra (diagonal) and cross-spectra
%       (Hz), the units of eif_network_spectra.
%   se  standard errors of S from the spread of the K segments, complex:
%       the real part is the standard error of real(S), the imaginary
%       part that of imag(S) (0 on the diagonal; NaN when K = 1).
%   K   number of segments averaged.
%   power  Npop x numel(freqs), real: the power spectrum of each
%       population (Hz), the diagonal of S. S itself is complex as soon as
%       there are two populations (their cross-spectra are), and a complex
%       array keeps its diagonal complex, with imaginary parts 0, in
%       MATLAB; power(i, :) is real(S(i, i, :)) as a plain real row.
%
%   Use frequencies that are multiples of 1/L (Hz: multiples of 1000/L
%   with L in ms), where the mean rate leaks nothing into the estimate.
%
%   Errors:
%    eif_population_spectra:notEnoughInputs  fewer than six inputs.
%    eif_population_spectra:badInput         t1 <= t0, nseg not a whole
%                     number >= 1, or pinds not non-decreasing boundaries
%                     with at least two entries.
%
%   Example: 10 s of a weakly coupled E/I network against the theory.
%     net = struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, ...
%         'vre', -65, 'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], ...
%         'sigma', 22, 'taurise', [1 2], 'p0', 0.05, 'J', [1.5 -4; 3 -4]);
%     [rates, times, ids, built] = eif_simulate(net, 10000, 'Tburn', 1000, 'Seed', 1);
%     f = 5:5:200;                                 % Hz; L = 200 ms
%     [S, se, K, power] = eif_population_spectra(times, ids, built.pinds, 1000, 10000, f, 45);
%     Sth = eif_network_spectra(net, f);
%     plot(f, power(1, :), '.', f, real(squeeze(Sth(1, 1, :))), '-');
%     xlabel('f (Hz)'); ylabel('E power (Hz)');
%
%   See also eif_network_spectra, eif_simulate, eif_spike_spectrum.

  if nargin < 6
    error('eif_population_spectra:notEnoughInputs', 'Not enough input arguments.');
  end
  if nargin < 7
    nseg = 1;
  end
  pinds = double(pinds(:))';
  if ~(isscalar(nseg) && nseg >= 1 && nseg == round(nseg)) || ~(t1 > t0)
    error('eif_population_spectra:badInput', 'Need t1 > t0 and a whole number of segments nseg >= 1.');
  end
  if numel(pinds) < 2 || any(diff(pinds) < 0)
    error('eif_population_spectra:badInput', 'pinds must be non-decreasing population boundaries.');
  end
  Npop = numel(pinds) - 1;
  N = diff(pinds);
  eif_warn_frequency_unit('eif_population_spectra', freqs, 'Hz');
  fk = double(freqs(:))' / 1000;               % kHz
  times = double(times(:));
  ids = double(ids(:));
  L = (t1 - t0) / nseg;

  used = times > 0 & times >= t0 & times < t1 & ids >= pinds(1) & ids < pinds(end);
  t = times(used);
  pop = ones(size(t));
  for p = 2:Npop
    pop(ids(used) >= pinds(p)) = p;
  end
  seg = min(floor((t - t0) / L), nseg - 1);   % rounding at the top edge
  group = seg + 1 + (pop - 1) * nseg;         % one sum per segment and population
  phase = t - (t0 + seg * L);                 % time within the segment
  nf = numel(fk);

  % Sum the weighted phasors per group as a sparse product, a block of
  % frequencies at a time so that no spikes x frequencies array grows too large.
  sumOf = sparse(group, (1:numel(t))', 1 ./ N(pop), nseg * Npop, numel(t));
  S = zeros(Npop, Npop, nf);
  se = nan(Npop, Npop, nf);
  block = max(1, floor(2e6 / max(1, numel(t))));
  for first = 1:block:nf
    cols = first:min(nf, first + block - 1);
    X = reshape(full(sumOf * exp(-2i * pi * phase * fk(cols))), nseg, Npop, numel(cols));
    for i = 1:Npop
      for j = 1:Npop
        P = 1000 * squeeze(X(:, i, :) .* conj(X(:, j, :))) / L;   % Hz, nseg x numel(cols)
        P = reshape(P, nseg, numel(cols));
        S(i, j, cols) = mean(P, 1);
        if nseg > 1
          se(i, j, cols) = complex(std(real(P), 0, 1), std(imag(P), 0, 1)) / sqrt(nseg);
        end
      end
    end
  end
  K = nseg;
  power = zeros(Npop, nf);
  for i = 1:Npop
    power(i, :) = real(reshape(S(i, i, :), 1, nf));
  end
end
