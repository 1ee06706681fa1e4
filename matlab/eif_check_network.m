function [net, d] = eif_check_network(net)
%EIF_CHECK_NETWORK  Check a population-network description and fill its defaults (ms, mV, mV ms).
%   net = eif_check_network(net)
%   [net, d] = eif_check_network(net)
%
%   One description of a network of EIF populations serves the simulation
%   (eif_simulate) and the theory (eif_mean_field, eif_network_spectra).
%   net is a struct with the fields below; units are those of eif_network
%   (ms, mV, mV ms for weights). Per-population fields take one value per
%   population (a row or a column; a single value serves every
%   population) and come back as 1 x Npop rows; Npop is numel(net.N).
%
%   Required, per population:
%    N        number of neurons, whole numbers >= 1.
%    tau_m    membrane time constant (ms), > 0.
%    EL       leak reversal potential (mV).
%    vth      spike threshold (mV): V > vth is a spike.
%    vre      reset potential (mV), below vth.
%    tauref   refractory period (ms), >= 0.
%    DeltaT   EIF slope factor (mV), > 0.
%    VT       EIF soft threshold (mV).
%    mu       constant input (mV): eif_network's mu_vec.
%    sigma    private noise amplitude (mV sqrt(ms)): eif_network's
%             sigma_vec, NOT the analyses' sigma (that is
%             sigma/sqrt(2*tau_m)). >= 0.
%    taurise  synaptic time constants (ms), > 0. As in eif_network:
%             taurise(1) is the decay constant of the current that the
%             first population feeds, taurise(2) that of the current all
%             other populations feed, and taurise(j) divides the weights
%             of population j's synapses. Both decay constants must exceed
%             dt. With one population a single value is enough.
%   Required, between populations (Npop x Npop; a single value serves
%   every pair):
%    p0       connection probabilities, p0(i,j) from population j onto
%             population i, in [0, 1].
%    J        weights (mV ms) of the synapses from j onto i; negative for
%             inhibition. A spike adds J/taurise(j) to the target's current.
%   Optional (default):
%    delay    per population, transmission delay (ms) of that
%             population's spikes, a whole number of steps dt (0).
%    sigma_common  amplitude of the noise common to all neurons
%             (mV sqrt(ms)), scaled in every neuron by tau_m(1) as in
%             eif_network (0).
%    dt       time step of the simulation (ms) (0.05).
%    vlb      per population, lower bound of the analyses' grid (mV),
%             below vre (-100, the simulator's floor on V).
%    dV       per population, step of the analyses' grid (mV). By default
%             the largest step of at most 0.01 mV that puts vre on the
%             grid: (vth - vre)/ceil((vth - vre)/0.01). A step given here
%             must put vre on the grid too (vth - vre a whole number of
%             steps), or the analyses would never reinject the flux of
%             the reset and give wrong rates.
%   No other field is allowed (a misspelt field is an error, not ignored).
%
%   d, what the other functions derive from the description:
%    d.Npop, d.Ntot    number of populations and of neurons.
%    d.pinds           1 x (Npop+1) population boundaries [0 cumsum(N)].
%    d.tau_d           1 x Npop, decay constant (ms) of the current that
%                      population j feeds: taurise(1) for j = 1,
%                      taurise(2) for every other j.
%    d.K               Npop x Npop mean in-degree p0(i,j)*(N(j) - [i==j])
%                      (eif_synapses_random makes no autapses).
%    d.w               Npop x Npop effective weight (mV ms), the charge one
%                      spike delivers: J(i,j)*(tau_d(j) - dt)/taurise(j).
%                      The simulator adds a spike's current after the
%                      target's update, so the target sees it first after
%                      one decay step: the sum over the steps of
%                      (J/taurise)*(1 - dt/tau_d)^k*dt is exactly that.
%    d.delaySteps      1 x Npop delay in steps, round(delay/dt).
%    d.commonScale     1 x Npop, tau_m/tau_m(1): the common noise a neuron
%                      of population i feels, relative to its own tau_m.
%
%   Errors (each message names the field, e.g. "net.tau_m must be
%   positive."):
%    eif_check_network:notStruct     net is not a scalar struct.
%    eif_check_network:unknownField  a field that is not listed above.
%    eif_check_network:missingField  a required field is absent.
%    eif_check_network:badSize       a field has the wrong number of elements.
%    eif_check_network:badValue      a value out of range, not real, not
%                                    finite, or not whole.
%    eif_check_network:resetOffGrid  a given dV (or vlb) leaves vre off the
%                                    grid.
%
%   Example: an E/I network of 2000 neurons with about 100 inputs each.
%     net = struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, ...
%         'vre', -65, 'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], ...
%         'sigma', 22, 'taurise', [1 2], 'p0', 0.05, ...
%         'J', [1.5 -4; 3 -4]);
%     [net, d] = eif_check_network(net);
%     d.K                     % [79.95 20; 80 19.95] inputs per neuron
%
%   See also eif_simulate, eif_mean_field, eif_network_spectra.

  if ~isstruct(net) || ~isscalar(net)
    error('eif_check_network:notStruct', 'The network description must be a scalar struct.');
  end
  required = {'N', 'tau_m', 'EL', 'vth', 'vre', 'tauref', 'DeltaT', 'VT', 'mu', 'sigma', ...
              'taurise', 'p0', 'J'};
  optional = {'delay', 'sigma_common', 'dt', 'vlb', 'dV'};
  names = fieldnames(net);
  for k = 1:numel(names)
    if ~any(strcmp(names{k}, [required optional]))
      error('eif_check_network:unknownField', ...
            'net.%s is not a field of a network description (see help eif_check_network).', names{k});
    end
  end
  for k = 1:numel(required)
    if ~isfield(net, required{k})
      error('eif_check_network:missingField', 'net.%s is missing.', required{k});
    end
  end

  if isempty(net.N)
    error('eif_check_network:badSize', 'net.N must list at least one population.');
  end
  net.N = perPopulation(net, 'N', numel(net.N));
  Npop = numel(net.N);
  requireValue(net, 'N', @(x) x >= 1 & x == round(x), 'must hold whole numbers >= 1');

  if ~isfield(net, 'delay'), net.delay = 0; end
  if ~isfield(net, 'sigma_common'), net.sigma_common = 0; end
  if ~isfield(net, 'dt'), net.dt = 0.05; end
  if ~isfield(net, 'vlb'), net.vlb = -100; end

  net.dt = scalarField(net, 'dt');
  requireValue(net, 'dt', @(x) x > 0, 'must be positive');
  net.sigma_common = scalarField(net, 'sigma_common');
  requireValue(net, 'sigma_common', @(x) x >= 0, 'must be >= 0');

  rules = {
    'tau_m',  @(x) x > 0,  'must be positive'
    'EL',     @(x) true(size(x)), ''
    'vth',    @(x) true(size(x)), ''
    'vre',    @(x) true(size(x)), ''
    'tauref', @(x) x >= 0, 'must be >= 0'
    'DeltaT', @(x) x > 0,  'must be positive'
    'VT',     @(x) true(size(x)), ''
    'mu',     @(x) true(size(x)), ''
    'sigma',  @(x) x >= 0, 'must be >= 0'
    'delay',  @(x) x >= 0, 'must be >= 0'
    'vlb',    @(x) true(size(x)), ''
  };
  for k = 1:size(rules, 1)
    name = rules{k, 1};
    net.(name) = perPopulation(net, name, Npop);
    requireValue(net, name, rules{k, 2}, rules{k, 3});
  end
  if any(net.vre >= net.vth)
    error('eif_check_network:badValue', 'net.vre must lie below net.vth.');
  end
  if any(net.vlb >= net.vre)
    error('eif_check_network:badValue', 'net.vlb must lie below net.vre.');
  end

  % taurise: one value per population, at least two for the simulator's
  % second current; with one population the second entry is never used.
  net.taurise = perPopulation(net, 'taurise', Npop);
  requireValue(net, 'taurise', @(x) x > 0, 'must be positive');
  tau_d = [net.taurise(1), repmat(net.taurise(min(2, Npop)), 1, Npop - 1)];
  if any(tau_d <= net.dt)
    error('eif_check_network:badValue', ...
          'net.taurise must exceed net.dt where it is a decay constant (entries 1 and 2).');
  end

  net.p0 = betweenPopulations(net, 'p0', Npop);
  requireValue(net, 'p0', @(x) x >= 0 & x <= 1, 'must hold probabilities in [0, 1]');
  net.J = betweenPopulations(net, 'J', Npop);
  requireValue(net, 'J', @(x) true(size(x)), '');

  steps = net.delay / net.dt;
  if any(abs(steps - round(steps)) > 1e-9 * max(1, steps))
    error('eif_check_network:badValue', 'net.delay must be a whole number of steps net.dt.');
  end

  if isfield(net, 'dV')
    net.dV = perPopulation(net, 'dV', Npop);
    requireValue(net, 'dV', @(x) x > 0, 'must be positive');
  else
    net.dV = (net.vth - net.vre) ./ ceil((net.vth - net.vre) / 0.01);
  end
  for i = 1:Npop
    requireResetOnGrid(net, i);
  end

  if sum(net.N) > double(intmax('int32')) - 1
    error('eif_check_network:badValue', 'net.N adds up to more neurons than 32-bit indices can count.');
  end

  d.Npop = Npop;
  d.Ntot = sum(net.N);
  d.pinds = [0 cumsum(net.N)];
  d.tau_d = tau_d;
  d.K = net.p0 .* (repmat(net.N, Npop, 1) - eye(Npop));
  d.w = net.J .* repmat((tau_d - net.dt) ./ net.taurise, Npop, 1);
  d.delaySteps = round(steps);
  d.commonScale = net.tau_m / net.tau_m(1);
end

function x = numericField(net, name)
  x = net.(name);
  if ~(isnumeric(x) || islogical(x)) || ~isreal(x) || issparse(x)
    error('eif_check_network:badValue', 'net.%s must be real numbers.', name);
  end
  x = double(x);
  if any(~isfinite(x(:)))
    error('eif_check_network:badValue', 'net.%s must be finite.', name);
  end
end

function x = scalarField(net, name)
  x = numericField(net, name);
  if numel(x) ~= 1
    error('eif_check_network:badSize', 'net.%s must be a single number.', name);
  end
end

function x = perPopulation(net, name, Npop)
  x = numericField(net, name);
  if numel(x) == 1
    x = repmat(x, 1, Npop);
  elseif ~isvector(x) || numel(x) ~= Npop
    error('eif_check_network:badSize', ...
          'net.%s must hold one value per population (%d), or one for all.', name, Npop);
  end
  x = reshape(x, 1, []);
end

function M = betweenPopulations(net, name, Npop)
  M = numericField(net, name);
  if numel(M) == 1
    M = repmat(M, Npop, Npop);
  elseif ~isequal(size(M), [Npop Npop])
    error('eif_check_network:badSize', ...
          'net.%s must be Npop x Npop (%d x %d), or one value for all.', name, Npop, Npop);
  end
end

function requireValue(net, name, rule, what)
  x = net.(name);
  if ~all(rule(x(:)'))
    error('eif_check_network:badValue', 'net.%s %s.', name, what);
  end
end

% The analyses feel the reset only at a grid voltage within dV/100 of vre,
% the voltages being vth with dV subtracted again and again (cumsum does
% the same subtractions in the same order).
function requireResetOnGrid(net, i)
  vth = net.vth(i); vre = net.vre(i); dV = net.dV(i); vlb = net.vlb(i);
  top = fix((vth - vlb) / dV);
  k = round((vth - vre) / dV);
  if top > 1e8
    error('eif_check_network:badValue', ...
          'net.dV is too fine for net.vlb: the grid of population %d would have %.3g points.', i, top);
  end
  onGrid = false;
  if k >= 1 && k <= top
    V = cumsum([vth, repmat(-dV, 1, k + 1)]);
    near = find(abs(V(1:min(k + 2, top)) - vre) < dV / 100);
    onGrid = isscalar(near);
  end
  if ~onGrid
    error('eif_check_network:resetOffGrid', ...
          ['net.dV (%g mV) leaves net.vre of population %d off the grid from net.vth down ' ...
           'to net.vlb: make vth - vre a whole number of steps, or leave dV to its default.'], dV, i);
  end
end
