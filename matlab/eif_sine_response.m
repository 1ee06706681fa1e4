function [r1, se, r0, info] = eif_sine_response(times, ids, neurons, f, phase, Tburn, T)
%EIF_SINE_RESPONSE  Rate response to a sinusoidal input, estimated from a spike record (ms; frequencies in kHz).
%   [r1, se, r0, info] = eif_sine_response(times, ids, neurons, f, phase, Tburn, T)
%
%   The estimate from simulation of what eif_response computes: neurons
%   driven by mu + amp*sin(2 pi f t + phase), as eif_network's 'Input'
%   option gives them (sine_amp, sine_freq, sine_phase), fire at
%   r0 (1 + Re(r1 exp(i(2 pi f t + phase - pi/2)))) to first order in amp;
%   that is, with phase = pi/2 the input is amp*cos(2 pi f t), and r1
%   estimates what eif_response returns for E1 = amp. For each frequency the population
%   rate's first Fourier coefficient is taken over the whole periods of f
%   that fit between Tburn and T,
%       c = (2 / (N W)) sum_k exp(-2i pi f t_k),   W = floor((T - Tburn) f) / f,
%   over the spikes Tburn < t_k <= Tburn + W of the N neurons, and
%   r1 = c exp(-i(phase - pi/2)) / r0, with r0 the mean rate in the window.
%
%   times, ids  the spike record of eif_network (outputs 2 and 3): times in
%               ms, ids counted from 0. Unused entries (time 0) fall
%               outside every window.
%   neurons     the driven neurons, counted from 0 like ids, distinct: a
%               vector (the same for every frequency) or a cell array of
%               one vector per frequency (a population per frequency, say).
%   f           frequencies of the input (kHz, cycles per ms), a vector.
%   phase       the input's phase (rad): a scalar, or one per frequency.
%               (Its amplitude needs no telling: r1 is the response to it.)
%   Tburn, T    the window's start and the end of the run (ms); at least
%               one whole period of every f must fit between them.
%
%   r1    numel(f) x 1 complex: the estimate of eif_response(f, ..., amp),
%         the rate modulation per stationary rate.
%   se    numel(f) x 1 complex: the standard error of real(r1) as its real
%         part and that of imag(r1) as its imaginary part, from the spread
%         over the neurons (the ratio c/r0 linearised). It holds for
%         neurons that are independent given the input (uncoupled, no
%         common noise); for a coupled network, repeat the run with other
%         seeds and take the spread of r1 over the runs.
%   r0    numel(f) x 1: the mean rate in each window (Hz).
%   info  struct with fields window (numel(f) x 2, ms), periods and
%         spikes (numel(f) x 1) and neurons (their count per frequency).
%
%   The mean rate leaks nothing into c over whole periods; the rest of the
%   estimate's error is statistical (the se) plus the simulation's own: its
%   time step (a spike and an input both sit on the grid of steps) and
%   second order terms in amp, which grow with amp^2.
%
%   ERRORS: eif_sine_response:notEnoughInputs, eif_sine_response:badInput
%   (inputs of the wrong shape, neurons listed twice, no whole period).
%
%   Example: 200 uncoupled neurons driven at 10 Hz, held against eif_response
%     mu = 12; s = 4 * sqrt(2 * 10); N = 200;
%     in = struct('sine_amp', 1, 'sine_freq', 0.01, 'sine_phase', pi / 2);
%     [~, t, id] = eif_network(3000, 30000, 200, 1, N, N, 0.1, zeros(1, N), 0, 0, ...
%         [5 5], 10, -65, -30, -65, 2, int32(0:N), zeros(1, N), zeros(1, N), ...
%         [0 N], 0, mu, s, 2, -50, 0, 0, 0, 1e6, 'Input', in);
%     r1 = eif_sine_response(t, id, 0:N-1, 0.01, pi / 2, 200, 3000)
%     eif_response(0.01, -65 + mu, 4, 2, -65, -50, -30, 2, 10, -100, 0.01, 1)
%
%   See also eif_response, eif_network, eif_simulate, eif_spike_spectrum.

  if nargin < 7
    error('eif_sine_response:notEnoughInputs', 'Not enough input arguments.');
  end
  nf = numel(f);
  f = double(f(:));
  phase = perFrequency(phase, nf, 'phase');
  if ~(isscalar(Tburn) && isscalar(T) && isreal(Tburn) && isreal(T) && T > Tburn)
    error('eif_sine_response:badInput', 'Tburn and T must be real scalars with T > Tburn.');
  end
  if ~isreal(f) || any(~(f > 0) | ~isfinite(f))
    error('eif_sine_response:badInput', 'f must hold positive finite frequencies (kHz).');
  end
  if ~iscell(neurons)
    neurons = repmat({neurons}, nf, 1);
  end
  if numel(neurons) ~= nf
    error('eif_sine_response:badInput', 'neurons must be a vector or a cell array of %d vectors, one per frequency.', nf);
  end
  times = double(times(:));
  ids = double(ids(:));
  if numel(times) ~= numel(ids)
    error('eif_sine_response:badInput', 'times and ids must have as many elements.');
  end

  r1 = complex(zeros(nf, 1));
  se = complex(zeros(nf, 1));
  r0 = zeros(nf, 1);
  info = struct('window', zeros(nf, 2), 'periods', zeros(nf, 1), 'spikes', zeros(nf, 1), 'neurons', zeros(nf, 1));
  for k = 1:nf
    group = double(neurons{k}(:));
    if isempty(group) || numel(unique(group)) ~= numel(group)
      error('eif_sine_response:badInput', 'the neurons of frequency %d must be distinct and at least one.', k);
    end
    periods = floor((T - Tburn) * f(k));
    if periods < 1
      error('eif_sine_response:badInput', 'no whole period of f = %g kHz fits between Tburn and T.', f(k));
    end
    W = periods / f(k);
    inWindow = times > Tburn & times <= Tburn + W;
    [member, row] = ismember(ids(inWindow), group);
    t = times(inWindow);
    t = t(member);
    row = row(member);
    N = numel(group);
    % Per neuron: the rate in the window and the coefficient, turned so that
    % its phase is that of eif_response's cosine.
    rates = accumarray(row, 1, [N 1]) / W;
    turn = exp(-1i * (phase(k) - pi / 2));
    coeffs = accumarray(row, exp(-2i * pi * f(k) * t), [N 1]) * (2 / W) * turn;
    meanRate = mean(rates);
    r1(k) = mean(coeffs) / meanRate;
    z = (coeffs - r1(k) * rates) / meanRate;
    if N > 1
      se(k) = complex(std(real(z)), std(imag(z))) / sqrt(N);
    else
      se(k) = complex(NaN, NaN);
    end
    r0(k) = 1000 * meanRate;
    info.window(k, :) = [Tburn, Tburn + W];
    info.periods(k) = periods;
    info.spikes(k) = numel(t);
    info.neurons(k) = N;
  end
end

function v = perFrequency(v, nf, name)
  if ~isreal(v) || ~(isscalar(v) || numel(v) == nf)
    error('eif_sine_response:badInput', '%s must be a real scalar or hold one value per frequency.', name);
  end
  v = double(v(:)) .* ones(nf, 1);
end
