function [r, E0, sigma_a, info] = eif_mean_field(net, start)
%EIF_MEAN_FIELD  Self-consistent stationary rates of a network of EIF populations (ms, mV; rates in Hz).
%   [r, E0, sigma_a] = eif_mean_field(net)
%   [r, E0, sigma_a, info] = eif_mean_field(net, start)
%
%   The diffusion approximation of the network that eif_simulate runs: each
%   neuron of population i receives on average K(i,j) synapses from
%   population j, each delivering the charge w(i,j) (mV ms) per spike, and
%   the spikes arrive as Poisson trains of rate r(j). Its input is then
%   replaced by a white noise of the same mean and variance, and r(i) is
%   the stationary rate eif_rate gives for it:
%     E0(i)        = EL(i) + mu(i) + sum_j K(i,j) w(i,j) r(j)
%     sigma_a(i)^2 = ( sigma(i)^2 + (sigma_common tau_m(i)/tau_m(1))^2
%                      + sum_j K(i,j) w(i,j)^2 r(j) ) / (2 tau_m(i))
%     r(i)         = eif_rate(E0(i), sigma_a(i), tauref(i), vre(i), VT(i),
%                             vth(i), DeltaT(i), tau_m(i), vlb(i), dV(i))
%   with r in spikes per ms inside the formulas, K(i,j) = p0(i,j)(N(j) -
%   [i==j]) and w(i,j) = J(i,j)(tau_d(j) - dt)/taurise(j), tau_d(j) the
%   decay constant of the current population j feeds (taurise(1) for the
%   first population, taurise(2) for every other). w is the charge the
%   simulator actually delivers: it adds a spike's current J/taurise after
%   the target's update, so the target first sees it one decay step later
%   (a charge dt*J/taurise less than J tau_d/taurise). See
%   eif_check_network for the description and its defaults (the grid vlb,
%   dV of each population are fields of net).
%
%   The equations are solved by Newton's method on the rates, with a
%   finite-difference Jacobian and a step halved until the residual falls.
%   The solution is accepted when every |r_new(i) - r(i)| is below
%   1e-9*r(i) + 1e-12 per ms.
%
%   Inputs:
%    net    network description (struct, see eif_check_network).
%    start  optional 1 x Npop rates (Hz) to start from. By default the
%           rates of the network without recurrent input are the start.
%           After a solution is found from the default start, four more
%           starts (every rate 0.1, 10, 100 and 300 Hz) are tried; when one
%           of them ends on another solution, a warning says so. (Newton's
%           method finds unstable solutions too; none found does not prove
%           there is none.)
%
%   Outputs (1 x Npop rows):
%    r        rates (Hz, spikes per second, as eif_network reports them).
%    E0       effective mean input E0 (mV).
%    sigma_a  effective noise sigma (mV), the analyses' sigma.
%    info     struct: rate (rates in spikes per ms, exactly as eif_rate
%             gives them), iterations, residual (largest |r_new - r|, per
%             ms), solutions (one row per distinct solution found, Hz),
%             slope (Npop x Npop, d eif_rate(i)/d r(j) at the solution,
%             through E0 and sigma_a) and stable (every eigenvalue of slope
%             has real part < 1).
%
%   Approximations (how far the simulation may differ): Poisson input and
%   the diffusion approximation (good for many small inputs; weights whose
%   jump w/tau_m is not small against sigma_a break it), white noise in
%   place of synaptic currents filtered with tau_d (good for tau_d short
%   against tau_m), the mean in-degree for every neuron (the table's
%   in-degrees vary, binomially), and the time step (the Euler scheme
%   makes each interval a few steps dt longer). The delay changes no rate
%   when tauref is 0; otherwise the simulator starts the refractory period
%   at the delivery and holds V where it then is, which the theory does
%   not model. At weak coupling (about 100 inputs of 0.1-0.5 mV) the rates
%   agree with eif_simulate within about 2 %; with the weights of such an
%   E/I network scaled by 4 (jumps near 2 mV) within 3 %, by 8 within 6 %
%   (examples/eif_theory_sweep.m).
%
%   Errors and warnings:
%    eif_mean_field:noConvergence      error: Newton's method did not
%                         converge within 100 steps (the message gives the
%                         residual); try another start, or weaker coupling.
%    eif_mean_field:noNoise            error: a population has neither
%                         private nor common noise (sigma_a would be 0
%                         without input).
%    eif_mean_field:badStart           error: start is not Npop rates >= 0.
%    eif_mean_field:multipleSolutions  warning: another start ended on
%                         another solution; info.solutions lists them, r is
%                         the first.
%    eif_mean_field:unstable           warning: the solution returned is
%                         unstable in the rates' own dynamics (an eigenvalue
%                         of info.slope with real part >= 1); the network
%                         would not stay there, and eif_network_spectra
%                         means nothing there.
%   and those of eif_check_network.
%
%   Example:
%     net = struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, ...
%         'vre', -65, 'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], ...
%         'sigma', 22, 'taurise', [1 2], 'p0', 0.05, ...
%         'J', [1.5 -4; 3 -4]);
%     [r, E0, sigma_a] = eif_mean_field(net)     % r in Hz
%
%   See also eif_check_network, eif_network_spectra, eif_simulate, eif_rate.

  [net, d] = eif_check_network(net);
  map = @(rate) rateMap(net, d, rate);
  % Checked before eif_rate sees the noise, which would warn of it first.
  [~, sigma_a] = meanInputs(net, d, zeros(d.Npop, 1));
  if any(~(sigma_a > 0))
    error('eif_mean_field:noNoise', ...
          'Population %d has neither private nor common noise (net.sigma, net.sigma_common).', ...
          find(~(sigma_a > 0), 1));
  end
  first = map(zeros(d.Npop, 1));
  if nargin < 2 || isempty(start)
    starts = [{first}, num2cell(repmat([1e-4 1e-2 0.1 0.3], d.Npop, 1), 1)];
  else
    if ~isnumeric(start) || ~isreal(start) || numel(start) ~= d.Npop || ...
       any(~isfinite(start(:))) || any(start(:) < 0)
      error('eif_mean_field:badStart', 'start must hold %d rates (Hz) >= 0.', d.Npop);
    end
    starts = {double(start(:)) / 1000};
  end

  [rate, E0, sigma_a, iterations, residual] = solve(map, starts{1});
  if isempty(rate)
    error('eif_mean_field:noConvergence', ...
          ['The mean field did not converge in 100 Newton steps (largest change %.3g Hz); ' ...
           'give another start, or weaken the coupling.'], 1000 * residual);
  end
  solutions = rate';
  for k = 2:numel(starts)
    other = solve(map, starts{k});
    if ~isempty(other) && all(any(abs(solutions - other') > 1e-6 * max(other', 1e-6), 2))
      solutions(end + 1, :) = other'; %#ok<AGROW>
    end
  end
  if size(solutions, 1) > 1
    rows = cellfun(@(x) sprintf('  %s\n', sprintf(' %.4g', x)), num2cell(1000 * solutions, 2), ...
                   'UniformOutput', false);
    warning('eif_mean_field:multipleSolutions', ...
            ['The mean field has more than one solution (rates in Hz, one per row):\n%s' ...
             'The first is returned; pass start to choose.'], [rows{:}]);
  end
  slope = rateSlope(map, rate);
  stable = all(real(eig(slope)) < 1);
  if ~stable
    warning('eif_mean_field:unstable', ...
            ['The solution is unstable: the rates'' own loop gain d(eif_rate)/dr has an ' ...
             'eigenvalue with real part %.3g >= 1, so a network would leave this state.'], ...
            max(real(eig(slope))));
  end

  r = 1000 * rate';
  E0 = E0';
  sigma_a = sigma_a';
  info.rate = rate';
  info.iterations = iterations;
  info.residual = residual;
  info.solutions = 1000 * solutions;
  info.slope = slope;
  info.stable = stable;
end

% Newton's method on g(r) = map(r) - r. Returns the last map value (so a
% network without recurrent input gives eif_rate's values exactly) or []
% when it fails.
function [rate, E0, sigma_a, iterations, residual] = solve(map, r)
  n = numel(r);
  [phi, E0, sigma_a] = map(r);
  g = phi - r;
  for iterations = 1:100
    residual = max(abs(g));
    if all(abs(g) <= 1e-9 * abs(phi) + 1e-12)
      rate = phi;
      return;
    end
    step = -((rateSlope(map, r, phi) - eye(n)) \ g);
    if any(~isfinite(step))
      step = g;                      % singular Jacobian: a plain fixed-point step
    end
    lambda = 1;
    while true
      trial = max(r + lambda * step, 0);
      [phiT, E0T, sigmaT] = map(trial);
      gT = phiT - trial;
      if max(abs(gT)) < max(abs(g)) || lambda < 1e-3
        break;
      end
      lambda = lambda / 2;
    end
    r = trial; phi = phiT; g = gT; E0 = E0T; sigma_a = sigmaT;
  end
  residual = max(abs(g));
  rate = [];
end

% d(map)/dr at r by forward differences (phi = map(r) when already known).
function slope = rateSlope(map, r, phi)
  if nargin < 3
    phi = map(r);
  end
  n = numel(r);
  slope = zeros(n);
  for j = 1:n
    h = 1e-6 * max(r(j), 1e-4);
    e = zeros(n, 1);
    e(j) = h;
    slope(:, j) = (map(r + e) - phi) / h;
  end
end

% The rates (per ms) that eif_rate gives for the input that rates r (per ms,
% a column) make.
function [phi, E0, sigma_a] = rateMap(net, d, r)
  [E0, sigma_a] = meanInputs(net, d, r);
  phi = zeros(d.Npop, 1);
  for i = 1:d.Npop
    phi(i) = eif_rate(E0(i), sigma_a(i), net.tauref(i), net.vre(i), net.VT(i), net.vth(i), ...
                      net.DeltaT(i), net.tau_m(i), net.vlb(i), net.dV(i));
  end
end

% The mean input E0 and the noise sigma_a (mV) that rates r (per ms, a
% column) make.
function [E0, sigma_a] = meanInputs(net, d, r)
  KW = d.K .* d.w;
  KW2 = d.K .* d.w .^ 2;
  E0 = (net.EL + net.mu)' + KW * r;
  s2 = (net.sigma .^ 2)' + ((net.sigma_common * d.commonScale) .^ 2)' + KW2 * r;
  sigma_a = sqrt(s2 ./ (2 * net.tau_m'));
end
