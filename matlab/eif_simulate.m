function [rates, times, ids, built, traces] = eif_simulate(net, T, varargin)
%EIF_SIMULATE  Simulate a described network of EIF populations with eif_network (ms, mV; rates in Hz).
%   [rates, times, ids] = eif_simulate(net, T)
%   [rates, times, ids, built] = eif_simulate(net, T, 'Name', value, ...)
%   [rates, times, ids, built, traces] = eif_simulate(net, T, ..., 'Record', R)
%
%   Builds a random synapse table with eif_synapses_random (p0 and J of
%   the description, no autapses), converts the delays to steps, makes the
%   29 inputs of eif_network and calls it once. Times in ms, voltages in
%   mV, weights in mV ms, rates in Hz. The raw call stays the reference:
%   [rates, times, ids] = eif_network(built.inputs{:}, built.options{:})
%   is the same call (without a seed the noise generator runs on from call
%   to call, so a second call draws other noise).
%
%   Inputs:
%    net   network description (struct, see eif_check_network).
%    T     simulated time (ms), a whole number of steps net.dt.
%   Options (names case-insensitive):
%    'Tburn'     burn-in (ms): only spikes delivered after fix(Tburn) count
%                toward the rates; all spikes are recorded (default 0).
%    'maxns'     capacity of the spike record (default: room for a mean
%                rate of 100 Hz over T, sum(N)*T/10; 16 bytes a spike).
%                When it fills, eif_network warns and stops.
%    'Seed'      a whole number 0 .. 2^32-1 that makes the whole run
%                repeatable: the same seed gives the same synapse table and
%                the same noise, bit for bit, in any process and in any
%                order of calls. The table is drawn from a stream of its
%                own for the seed, eif_synapses_random(..., 'Seed', s)
%                (help eif_rand_stream), which leaves the host's rand as it
%                was; the noise is eif_network's 'Seed', s. Without it the
%                table comes from the host's rand as it stands (seed it with
%                rand('seed', s) in Octave or rng(s) in MATLAB, or reuse
%                one) and the noise runs on from the C library's shared
%                rand() (help eif_network).
%    'Synapses'  a table to reuse instead of drawing one: a struct with
%                fields wind, wpost, wval, pinds, such as built.synapses of
%                an earlier call for the same populations.
%    'Progress'  passed on to eif_network (true: a line every few seconds
%                on a long run).
%    'Threads'   passed on to eif_network (threads for the time steps; the
%                results are the same bits for every number).
%    'Input'     passed on to eif_network: a time-varying input added to
%                each population's mu, an Npop x round(T/dt) matrix (mV)
%                or a struct of waveforms per population (help eif_network).
%    'Record'    passed on to eif_network: the neurons (counted from 0, as
%                built.pinds gives them) whose traces come back as the
%                fifth output, and every how many steps.
%   eif_network checks the values of Progress, Threads, Input and Record.
%
%   Before it draws anything, it estimates the memory of the whole call
%   from above (drawing the table, about 76 bytes per expected synapse;
%   the table; eif_network's spike record, 32 bytes per entry of maxns;
%   its per-neuron state, delay ring and int32 copies) and refuses a call
%   beyond this machine's memory with eif_simulate:outOfMemory, naming
%   each part and its bytes.
%
%   The 29 inputs it makes (positions counted from 0, as in help
%   eif_network and its error messages; built.inputs{k+1} is input k; d
%   from eif_check_network):
%     0 T   1 Nt = round(T/dt)   2 Tburn   3 Npop = numel(N)
%     4 Ntot = sum(N)   5 Ncells = N   6 dt   7 rates0 = zeros(1, Ntot)
%     8 p0   9 J   10 taurise (with one population [taurise taurise])
%    11 tau_m  12 EL  13 vth  14 vre  15 tauref
%    16 wind  17 wpost  18 wval  19 pinds  (from eif_synapses_random)
%    20 spare = 0   21 mu_vec = mu   22 sigma_vec = sigma   23 DeltaT
%    24 VT   25 tauDelay = d.delaySteps   26 maxDelay = max(d.delaySteps)
%    27 sigma_common   28 maxns
%
%   Outputs:
%    rates  1 x sum(N), firing rate of each neuron (Hz), eif_network's
%           output 1; the neurons of population p (counted from 1) are
%           built.pinds(p)+1 .. built.pinds(p+1) in MATLAB's count.
%    times  1 x n delivery times (ms) of the n recorded spikes: eif_network's
%           output 2 without the unused (zero) entries of the record.
%    ids    1 x n neuron of each recorded spike, counted from 0.
%    built  struct: synapses (wind, wpost, wval, pinds), inputs (1 x 29
%           cell, the inputs of the call), options (the options passed on
%           to eif_network: Seed, Progress, Threads, Input, Record as
%           given), pinds (1 x (Npop+1) doubles).
%    traces with 'Record' only: eif_network's fourth output (fields
%           neurons, t, V and, on request, Ie and Ii).
%
%   Errors, besides those of eif_check_network, eif_synapses_random and
%   eif_network:
%    eif_simulate:notEnoughInputs  fewer than two inputs.
%    eif_simulate:badTime          T or Tburn not a finite number >= 0, or
%                                  T not a whole number of steps.
%    eif_simulate:unknownOption    an option name that is not listed above.
%    eif_simulate:missingValue     an option name without a value.
%    eif_simulate:badOption        maxns or Seed not a whole number >= 0 (Seed
%                                  at most 2^32-1), or Synapses not a table
%                                  for these populations.
%    eif_simulate:outOfMemory      the estimate above exceeds the machine.
%
%   Example (2 s of the network of help eif_check_network):
%     net = struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, ...
%         'vre', -65, 'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], ...
%         'sigma', 22, 'taurise', [1 2], 'p0', 0.05, ...
%         'J', [1.5 -4; 3 -4]);
%     [rates, times, ids, built] = eif_simulate(net, 2000, 'Tburn', 200, 'Seed', 1);
%     p = built.pinds;
%     [mean(rates(p(1)+1:p(2))), mean(rates(p(2)+1:p(3)))]   % Hz
%     eif_mean_field(net)                                     % theory
%
%   See also eif_check_network, eif_network, eif_synapses_random,
%   eif_mean_field, eif_network_spectra, eif_population_spectra.

  if nargin < 2
    error('eif_simulate:notEnoughInputs', 'eif_simulate needs a network description and T.');
  end
  [net, d] = eif_check_network(net);
  opts = options(varargin, d);
  if ~(isnumeric(T) && isreal(T) && isscalar(T) && isfinite(T) && T >= 0)
    error('eif_simulate:badTime', 'T must be a finite time (ms) >= 0.');
  end
  T = double(T);
  Nt = round(T / net.dt);
  if abs(Nt - T / net.dt) > 1e-9 * max(1, Nt)
    error('eif_simulate:badTime', 'T must be a whole number of steps net.dt (%g ms).', net.dt);
  end
  if isempty(opts.maxns)
    opts.maxns = min(double(intmax('int32')), ceil(d.Ntot * T / 10));
  end

  refuseWhatCannotFit(net, d, opts);

  if isempty(opts.synapses)
    table_seed = {};
    if ~isempty(opts.seed)
      table_seed = {'Seed', opts.seed};
    end
    [wind, wpost, wval, pinds] = eif_synapses_random(net.N, net.p0, net.J, false, table_seed{:});
    built.synapses = struct('wind', wind, 'wpost', wpost, 'wval', wval, 'pinds', pinds);
  else
    built.synapses = opts.synapses;
  end
  s = built.synapses;
  taurise = net.taurise;
  if d.Npop == 1
    taurise = [taurise taurise];     % eif_network reads a second decay constant
  end
  built.inputs = {T, Nt, opts.Tburn, d.Npop, d.Ntot, net.N, net.dt, zeros(1, d.Ntot), ...
                  net.p0, net.J, taurise, net.tau_m, net.EL, net.vth, net.vre, net.tauref, ...
                  s.wind, s.wpost, s.wval, s.pinds, 0, net.mu, net.sigma, net.DeltaT, net.VT, ...
                  d.delaySteps, max(d.delaySteps), net.sigma_common, opts.maxns};
  built.pinds = d.pinds;
  built.options = opts.passed;
  if nargout > 4
    [rates, times, ids, traces] = eif_network(built.inputs{:}, built.options{:});
  else
    [rates, times, ids] = eif_network(built.inputs{:}, built.options{:});
  end
  n = nnz(times);                    % every delivery happens at t >= dt > 0
  times = times(1:n);
  ids = ids(1:n);
end

function opts = options(args, d)
  opts = struct('Tburn', 0, 'maxns', [], 'seed', [], 'synapses', [], 'passed', {{}});
  if mod(numel(args), 2) ~= 0
    error('eif_simulate:missingValue', 'Option %s has no value.', describe(args{end}));
  end
  for k = 1:2:numel(args)
    name = args{k};
    value = args{k + 1};
    if ~ischar(name)
      error('eif_simulate:unknownOption', 'Option names must be text, not %s.', class(name));
    end
    switch lower(name)
      case 'tburn'
        if ~(isnumeric(value) && isreal(value) && isscalar(value) && isfinite(value) && value >= 0)
          error('eif_simulate:badTime', 'Tburn must be a finite time (ms) >= 0.');
        end
        opts.Tburn = double(value);
      case 'maxns'
        opts.maxns = wholeNumber(value, 'maxns');
      case 'seed'
        opts.seed = wholeNumber(value, 'Seed');
        if opts.seed > 4294967295
          error('eif_simulate:badOption', 'Seed must be a whole number in 0 .. 4294967295.');
        end
        opts.passed = [opts.passed, {'Seed', opts.seed}];
      case 'synapses'
        opts.synapses = synapseTable(value, d);
      case 'progress'
        opts.passed = [opts.passed, {'Progress', value}];
      case 'threads'
        opts.passed = [opts.passed, {'Threads', value}];
      case 'input'
        opts.passed = [opts.passed, {'Input', value}];
      case 'record'
        opts.passed = [opts.passed, {'Record', value}];
      otherwise
        % Callers may match this text: its list stays the first four
        % options; help eif_simulate names them all.
        error('eif_simulate:unknownOption', ...
              'Unknown option %s (Tburn, maxns, Seed, Synapses).', describe(name));
    end
  end
end

% From above: the drawing's scratch and the table it leaves (none when a
% table is reused), and what eif_network holds at its peak.
function refuseWhatCannotFit(net, d, opts)
  if isempty(opts.synapses)
    pairs = net.N(:) * net.N(:)' - diag(net.N);
    synapses = sum(sum(pairs .* net.p0));
    entries = synapses + d.Ntot;
  else
    synapses = 0;
    entries = numel(opts.synapses.wval);
  end
  flags = (max(d.delaySteps) + 1) * d.Ntot;
  eif_check_memory('eif_simulate', ...
                   {sprintf('drawing the %.0f synapses expected', synapses), ...
                    sprintf('the synapse table of %.0f entries and its int32 copies', entries), ...
                    sprintf('the spike record of maxns = %.0f entries (times and ids)', opts.maxns), ...
                    sprintf('the rates, state and delay ring of %d neurons', d.Ntot)}, ...
                   [64 * synapses, 16 * entries + 4 * d.Ntot, 32 * opts.maxns, 56 * d.Ntot + 4 * flags]);
end

function x = wholeNumber(value, name)
  if ~(isnumeric(value) && isreal(value) && isscalar(value) && isfinite(value) && ...
       value >= 0 && value == round(value))
    error('eif_simulate:badOption', '%s must be a whole number >= 0.', name);
  end
  x = double(value);
end

function s = synapseTable(s, d)
  fields = {'wind', 'wpost', 'wval', 'pinds'};
  if ~isstruct(s) || ~isscalar(s) || ~all(isfield(s, fields))
    error('eif_simulate:badOption', 'Synapses must be a struct with fields wind, wpost, wval, pinds.');
  end
  if numel(s.wind) ~= d.Ntot + 1 || ~isequal(double(s.pinds(:))', d.pinds)
    error('eif_simulate:badOption', ...
          'Synapses was built for other populations: its pinds must be [0 cumsum(net.N)].');
  end
end

function text = describe(x)
  if ischar(x)
    text = ['''' x ''''];
  else
    text = sprintf('of class %s', class(x));
  end
end
