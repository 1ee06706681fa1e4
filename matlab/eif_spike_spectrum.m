function [S, se, K] = eif_spike_spectrum(times, ids, neurons, t0, t1, freqs, nseg)
%EIF_SPIKE_SPECTRUM  Averaged periodogram of recorded spike trains (ms; frequencies in kHz, spectra in spikes per ms).
%   [S, se, K] = eif_spike_spectrum(times, ids, neurons, t0, t1, freqs, nseg)
%
%   The estimate of the spike-train power spectrum that eif_spectrum
%   predicts, from the spike record of eif_network. The window [t0, t1) is
%   cut into nseg segments of length L = (t1 - t0)/nseg; for each neuron
%   and segment the periodogram
%       |sum_k exp(-2i pi f (t_k - start))|^2 / L
%   is taken over the spikes t_k of that neuron in that segment, and the
%   K = numel(neurons)*nseg periodograms are averaged.
%
%   times, ids  the spike record of eif_network (outputs 2 and 3): times
%               in ms, ids counted from 0. Entries with time 0 (unused
%               record entries) are ignored.
%   neurons     the neurons to average over, counted from 0 like ids.
%   t0, t1      the window (ms).
%   freqs       frequencies (kHz, cycles per ms), any vector. A largest
%               |freqs| above 100 (Hz given, most likely) gives the warning
%               eif_spike_spectrum:suspectInput.
%   nseg        number of segments (default 1).
%
%   S   numel(freqs) x 1, spikes per ms (multiply by 1000 for Hz, the unit
%       of 1000*eif_spectrum(...)).
%   se  standard error of each value of S, from the spread of the K
%       periodograms (about S/sqrt(K), a periodogram being roughly
%       exponentially distributed).
%   K   number of periodograms averaged.
%
%   Use frequencies that are multiples of 1/L, where the mean rate leaks
%   nothing into the estimate; elsewhere the peak at f = 0 spills over
%   (as (r0*sin(pi*f*L)/(pi*f))^2/L).
%
%   See also eif_spectrum, eif_network.

  if nargin < 6
    error('eif_spike_spectrum:notEnoughInputs', 'Not enough input arguments.');
  end
  if nargin < 7
    nseg = 1;
  end
  if ~(isscalar(nseg) && nseg >= 1 && nseg == round(nseg)) || ~(t1 > t0)
    error('eif_spike_spectrum:badInput', 'Need t1 > t0 and a whole number of segments nseg >= 1.');
  end
  freqs = double(freqs(:))';
  eif_warn_frequency_unit('eif_spike_spectrum', freqs, 'kHz');
  neurons = double(neurons(:));
  times = double(times(:));
  ids = double(ids(:));
  L = (t1 - t0) / nseg;

  used = times > 0 & times >= t0 & times < t1;
  [member, row] = ismember(ids(used), neurons);
  t = times(used);
  t = t(member);
  row = row(member);
  seg = min(floor((t - t0) / L), nseg - 1);   % rounding at the top edge
  group = (row - 1) * nseg + seg + 1;         % one periodogram per neuron and segment
  phase = t - (t0 + seg * L);                 % time within the segment
  K = numel(neurons) * nseg;
  nf = numel(freqs);

  % Sum the phasors per group as a sparse product, a block of frequencies
  % at a time so that no spikes x frequencies array grows too large.
  sumOf = sparse(group, (1:numel(t))', 1, K, numel(t));
  P = zeros(K, nf);
  block = max(1, floor(2e6 / max(1, numel(t))));
  for first = 1:block:nf
    cols = first:min(nf, first + block - 1);
    X = sumOf * exp(-2i * pi * phase * freqs(cols));
    P(:, cols) = full(abs(X) .^ 2) / L;
  end
  S = mean(P, 1)';
  if K > 1
    se = std(P, 0, 1)' / sqrt(K);
  else
    se = nan(nf, 1);
  end
end
