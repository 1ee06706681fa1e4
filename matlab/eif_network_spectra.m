function [S, C, rho, th] = eif_network_spectra(net, freqs, start)
%EIF_NETWORK_SPECTRA  Linear-response spectra of a network of EIF populations (frequencies and spectra in Hz).
%   [S, C, rho] = eif_network_spectra(net, freqs)
%   [S, C, rho, th] = eif_network_spectra(net, freqs, start)
%
%   The power spectra and cross-spectra of the populations' averaged spike
%   trains in the network that eif_simulate runs, around the stationary
%   state of eif_mean_field, by linear response: every neuron of
%   population i answers a modulation of its input E0 with the rate
%   response A(i,f), its spike train carries the spontaneous fluctuations
%   of a renewal neuron with spectrum S0(i,f), and the populations drive
%   each other through their synapses.
%
%   Formulas (inside, times in ms and f in kHz, omega = 2 pi f; the
%   convention is x(t) = integral X(f) exp(2 pi i f t) df, the simulator's
%   and eif_response's, so a delay d multiplies by exp(-2 pi i f d)):
%     r, E0, sigma_a  from eif_mean_field (r per ms), K, w, tau_d as there
%     cell_i = E0(i), sigma_a(i), tauref(i), vre(i), VT(i), vth(i),
%              DeltaT(i), tau_m(i), vlb(i), dV(i)
%     A(i,f)   = r(i) * eif_response(f, cell_i, 1)    rate per mV of E0
%     S0(i,f)  = eif_spectrum(f, cell_i, r(i))        one neuron (per ms)
%     D(i,f)   = exp(-2 pi i f delay(i))   delay of i's recorded spikes
%     F(j,f)   = (1 - q) exp(-i omega dt/2) sinc / (1 - q exp(-i omega dt)),
%                q = 1 - dt/tau_d(j), sinc = sin(omega dt/2)/(omega dt/2):
%                the transform of the current one spike makes in the
%                simulator (J/taurise times q^k during the k-th step after
%                its delivery) over its charge w; 1/(1 + 2 pi i f tau_d(j))
%                when dt << tau_d.
%     M(i,j,f) = D(i,f) A(i,f) K(i,j) w(i,j) F(j,f)
%     b(i,f)   = D(i,f) A(i,f) tau_m(i)/tau_m(1)      common noise
%     X(f)     = diag(S0(i,f)/N(i)) + sigma_common^2 (b b^H - diag(|b(i)|^2/N(i)))
%     S(f)     = (I - M)^-1 X (I - M)^-H
%   X is the spectrum of what drives the population averages: each
%   neuron's own fluctuations S0 (which already hold its share of the
%   common noise, since sigma_a counts it) enter with weight 1/N, and
%   what the neurons of a population share through the common noise with
%   weight 1 - 1/N on the diagonal (1 between populations).
%   Then, in Hz (the spectra times 1000, the frequencies divided by 1000):
%     S(i,i,f)  spectrum of population i's averaged spike train,
%               (1/N(i)) sum_n s_n(t), s_n a neuron's train of delta
%               spikes: S0/N plus (1 - 1/N) times the mean cross-spectrum
%               of two of its neurons.
%     S(i,j,f)  cross-spectrum <X_i X_j^*> of the averages of i and j.
%     C(i,j,f)  mean cross-spectrum of two distinct neurons, one of i and
%               one of j: S(i,j) for i ~= j, (S(i,i) - S0(i)/N(i))/(1 -
%               1/N(i)) on the diagonal (NaN when N(i) = 1).
%     rho(i,j)  correlation coefficient of the spike counts of two distinct
%               neurons (one of i, one of j) in long windows:
%               C(i,j,0)/sqrt(S0(i,0) S0(j,0)), real. The analyses give NaN
%               at f = 0 exactly, so the limit comes from f0 = 0.01 Hz and
%               2 f0, as (4 X(f0) - X(2 f0))/3 of the real parts (the
%               spectra are even in f).
%   From the analyses' units: with times in ms, eif_spectrum and
%   A = r*eif_response come in spikes per ms (and per ms per mV) and take
%   f in kHz; multiply spectra by 1000 for Hz, divide Hz by 1000 for kHz.
%
%   Where the theory is approximate: all of eif_mean_field's
%   approximations (diffusion, white noise in place of filtered currents,
%   mean in-degree, time step); only the mean input of a neuron follows the
%   other populations' rates, not its noise's variance (the K w^2 r term
%   of sigma_a is held at its mean); the linear response itself (the
%   fluctuations of the population rates must be small: weak coupling,
%   far from an instability, where det(I - M) nears 0 and the spectra
%   grow without bound; th.detIM shows it); synaptic time constants that
%   are not short against tau_m (the neurons' own fluctuations S0 are
%   those of white-noise input); and delays: the simulator resets a
%   neuron at the crossing but starts its refractory period at the
%   delivery, holding V where it is then, so with delay > 0 and tauref > 0
%   the neurons are not the neurons of eif_response and eif_spectrum. At
%   weak coupling (about 100 inputs of 0.1-0.5 mV) the population spectra
%   agree with eif_simulate within about 12 %. With all weights of such an
%   E/I network scaled up (examples/eif_theory_sweep.m), the simulated I
%   population's power at 5-50 Hz exceeds the prediction by about 17 % at
%   2 times the weights (jumps near 1 mV), 44 % at 4 times and 160 % at 8
%   times (each within some 6 to 14 % of its own error), while
%   eif_mean_field's rates stay within 3.5 % up to 4 times.
%
%   Inputs:
%    net    network description (struct, see eif_check_network).
%    freqs  frequencies (Hz), a vector of nf values; f = 0 gives NaN. A
%           largest |freqs| below 1 but not 0 (kHz given, most likely)
%           gives the warning eif_network_spectra:suspectInput.
%    start  optional, passed to eif_mean_field (start rates, Hz).
%
%   Outputs:
%    S    Npop x Npop x nf population spectra and cross-spectra (Hz).
%    C    Npop x Npop x nf mean cross-spectra of two distinct neurons (Hz).
%    rho  Npop x Npop long-window spike-count correlation coefficients.
%    th   struct: freqs (nf x 1, Hz), rates (1 x Npop, Hz), E0, sigma_a
%         (mV), single (Npop x nf, S0 in Hz), response (Npop x nf, A in Hz
%         per mV), M (Npop x Npop x nf), detIM (nf x 1, det(I - M)), and
%         zero (struct S, C, single: the f -> 0 limits, Hz).
%
%   Errors:
%    eif_network_spectra:notEnoughInputs  fewer than two inputs.
%    eif_network_spectra:badFrequencies   freqs is not a real vector.
%   and those of eif_check_network and eif_mean_field (its warnings too).
%
%   Example (the E and I spectra of the network of help eif_check_network):
%     net = struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, ...
%         'vre', -65, 'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], ...
%         'sigma', 22, 'taurise', [1 2], 'p0', 0.05, ...
%         'J', [1.5 -4; 3 -4]);
%     f = 1:200;
%     [S, C, rho] = eif_network_spectra(net, f);
%     plot(f, squeeze(S(1, 1, :)), f, squeeze(S(2, 2, :)));
%     xlabel('f (Hz)'); ylabel('power (Hz)'); legend('E', 'I');
%
%   See also eif_mean_field, eif_simulate, eif_population_spectra,
%   eif_response, eif_spectrum, eif_check_network.

  if nargin < 2
    error('eif_network_spectra:notEnoughInputs', 'eif_network_spectra needs net and freqs.');
  end
  if ~isnumeric(freqs) || ~isreal(freqs) || ~(isvector(freqs) || isempty(freqs))
    error('eif_network_spectra:badFrequencies', 'freqs must be a real vector of frequencies (Hz).');
  end
  if nargin < 3
    start = [];
  end
  [net, d] = eif_check_network(net);
  [rates, E0, sigma_a, mf] = eif_mean_field(net, start);

  eif_warn_frequency_unit('eif_network_spectra', freqs, 'Hz');
  freqs = double(freqs(:));
  f0 = 1e-5;                          % kHz: the zero-frequency limit from f0 and 2 f0
  f = [freqs / 1000; f0; 2 * f0];
  nf = numel(freqs);
  [A, S0] = singleNeurons(net, d, mf.rate, E0, sigma_a, f);
  [Sall, M, detIM] = propagate(net, d, A, S0, f);

  Sall = 1000 * Sall;
  S0 = 1000 * S0;
  Call = pairSpectra(Sall, S0, net.N);
  S = Sall(:, :, 1:nf);
  C = Call(:, :, 1:nf);
  zero.S = limitAtZero(Sall(:, :, nf + 1), Sall(:, :, nf + 2));
  zero.C = limitAtZero(Call(:, :, nf + 1), Call(:, :, nf + 2));
  zero.single = limitAtZero(S0(:, nf + 1), S0(:, nf + 2))';
  rho = zero.C ./ sqrt(zero.single' * zero.single);

  th.freqs = freqs;
  th.rates = rates;
  th.E0 = E0;
  th.sigma_a = sigma_a;
  th.single = S0(:, 1:nf);
  th.response = 1000 * A(:, 1:nf);
  th.M = M(:, :, 1:nf);
  th.detIM = detIM(1:nf);
  th.zero = zero;
end

% Rate response A (per ms per mV) and spectrum S0 (per ms) of one neuron of
% each population at the mean-field state, Npop x numel(f).
function [A, S0] = singleNeurons(net, d, rate, E0, sigma_a, f)
  A = zeros(d.Npop, numel(f));
  S0 = zeros(d.Npop, numel(f));
  for i = 1:d.Npop
    cell_i = {E0(i), sigma_a(i), net.tauref(i), net.vre(i), net.VT(i), net.vth(i), ...
              net.DeltaT(i), net.tau_m(i), net.vlb(i), net.dV(i)};
    A(i, :) = rate(i) * eif_response(f, cell_i{:}, 1).';
    S0(i, :) = eif_spectrum(f, cell_i{:}, rate(i)).';
  end
end

function [S, M, detIM] = propagate(net, d, A, S0, f)
  omega = 2 * pi * f';                                  % 1 x nf, per ms
  D = exp(-1i * d.delaySteps' * net.dt * omega);        % Npop x nf
  q = 1 - net.dt ./ d.tau_d';
  x = omega * net.dt / 2;
  sinc = ones(size(x));
  sinc(x ~= 0) = sin(x(x ~= 0)) ./ x(x ~= 0);
  F = (1 - q) .* exp(-1i * x) .* sinc ./ (1 - q .* exp(-2i * x));   % Npop x nf
  KW = d.K .* d.w;
  DA = D .* A;
  b = DA .* d.commonScale';
  I = eye(d.Npop);
  nf = numel(f);
  S = zeros(d.Npop, d.Npop, nf);
  M = zeros(d.Npop, d.Npop, nf);
  detIM = zeros(nf, 1);
  for k = 1:nf
    Mk = DA(:, k) .* KW .* F(:, k).';
    bk = b(:, k);
    X = diag(S0(:, k) ./ net.N') + net.sigma_common ^ 2 * (bk * bk' - diag(abs(bk) .^ 2 ./ net.N'));
    G = I - Mk;
    S(:, :, k) = (G \ X) / G';
    M(:, :, k) = Mk;
    detIM(k) = det(G);
  end
end

% Mean cross-spectrum of two distinct neurons from the population spectra:
% S(i,i) = S0(i)/N(i) + (1 - 1/N(i)) C(i,i), and C(i,j) = S(i,j) otherwise.
function C = pairSpectra(S, S0, N)
  C = S;
  for i = 1:numel(N)
    C(i, i, :) = (S(i, i, :) - reshape(S0(i, :), 1, 1, []) / N(i)) / (1 - 1 / N(i));
  end
end

function X0 = limitAtZero(X1, X2)
  X0 = (4 * real(X1) - real(X2)) / 3;
end
