function out = eif_sweep(args, seeds, varargin)
%EIF_SWEEP  Run eif_network once per seed or per parameter row, in parallel where possible (ms; rates in Hz).
%   out = eif_sweep(args, seeds)
%   out = eif_sweep(args, seeds, 'Inputs', positions, 'Values', table)
%   out = eif_sweep(..., 'Workers', n, 'Mode', mode)
%
%   Runs one eif_network call per seed, with the noise of each run drawn from
%   the private stream of its seed (the 'Seed' option of eif_network), and
%   gathers the rates and spike records. The runs are spread over worker
%   processes where the host has them:
%     GNU Octave  pararrayfun of the 'parallel' package, when it is installed
%                 (Debian: octave-parallel); it is loaded here if need be.
%     MATLAB      parfor, when a parallel pool is open (see parpool).
%   and run one after the other otherwise. Each run depends on its seed and
%   inputs only, so every mode gives the same bits, in any order of runs,
%   on any number of workers. The workers must find eif_network and
%   eif_sweep_run on their path (in MATLAB, put this folder on the path
%   before the pool starts, or attach the files to the pool).
%
%   INPUTS
%    args       cell array of the 29 inputs of eif_network, in order,
%               optionally followed by options of eif_network ('Progress',
%               say). A 'Seed' among them is overridden by each run's seed.
%    seeds      vector of whole numbers in 0 .. 2^32-1, one run each. With a
%               parameter table: one seed per row, or a single seed for every
%               row (then the rows differ in their parameters only, not in
%               their noise). Seed 0 gives the same noise as seed 1.
%               Two runs of the same noise, a seed given twice or seeds
%               0 and 1 together, give the warning eif_sweep:suspectInput
%               (the sweep goes on).
%   Options (name-value pairs, names in any case):
%    'Inputs'   which inputs the table sets: their names as help
%               eif_network gives them ({'mu_vec', 'sigma_common'}), or
%               the entries of args, as MATLAB indexes the cell, from 1:
%               one more than the input's number in help eif_network and
%               its messages (22 sets args{22}, mu_vec, input 21; 28 sets
%               sigma_common, input 27).
%    'Values'   the table: one row per run, one column per position. A
%               numeric matrix sets scalar inputs; a cell array may hold any
%               value (a vector per population, say).
%    'Workers'  number of pararrayfun workers (default: the number of
%               processors, at most one per run). Octave only.
%    'Mode'     'auto' (default), 'serial', 'pararrayfun' or 'parfor'; a mode
%               the host cannot provide is an error.
%
%   OUTPUT, a struct:
%    out.seeds  n x 1, the seed of each run.
%    out.rates  n x Ntot, row k the rates of run k (Hz).
%    out.times  n x maxns, row k the spike times of run k (ms).
%    out.ids    n x maxns, row k the neuron indices (counted from 0).
%    out.mode   'serial', 'pararrayfun' or 'parfor': how the runs were made.
%   When the runs differ in Ntot or maxns, rates, times and ids are n x 1
%   cell arrays instead, one row vector per run.
%
%   A single run of a sweep can be repeated on its own: eif_network(args{:},
%   'Seed', out.seeds(k)) gives row k again, in any process.
%
%   ERRORS: eif_sweep:badArgs, eif_sweep:badSeeds, eif_sweep:badTable,
%   eif_sweep:badOption, eif_sweep:modeUnavailable; warning
%   eif_sweep:suspectInput (seeds above). An error of a run
%   ends the sweep, in every mode, with that error's identifier and its
%   message followed by the run that failed: "... (trial k of n, seed s)";
%   of several runs that fail, the first in the order of the seeds. The
%   serial mode stops at the first failure; the parallel modes end the runs
%   they started.
%
%   EXAMPLE: 8 trials of 100 uncoupled neurons, one seed each.
%     Ntot = 100; dt = 0.1; T = 2000; Nt = round(T/dt);
%     [wind, wpost, wval] = eif_synapses_from_weights(sparse(Ntot, Ntot));
%     args = {T, Nt, 200, 1, Ntot, Ntot, dt, zeros(1, Ntot), 0, 0, [5 5], ...
%             10, -65, -30, -65, 2, wind, wpost, wval, [0 Ntot], 0, 12, ...
%             4*sqrt(20), 2, -50, 0, 0, 0, 1e5};
%     out = eif_sweep(args, 1:8);
%     trial_means = mean(out.rates, 2)      % one mean rate per trial
%
%   See also eif_network, pararrayfun, parfor.
  [positions, table, workers, mode] = read_options(varargin);
  check_args(args);
  rows = size(table, 1);
  given = seeds;
  seeds = check_seeds(seeds, rows);
  warn_about_seeds(given);
  n = numel(seeds);

  % One job per run: its inputs, then its seed (a later 'Seed' wins).
  jobs = repmat(struct('args', {{}}), n, 1);
  for k = 1:n
    a = args;
    for j = 1:numel(positions)
      if iscell(table)
        a{positions(j)} = table{k, j};
      else
        a{positions(j)} = table(k, j);
      end
    end
    jobs(k).args = [a, {'Seed', seeds(k)}];
  end

  mode = choose_mode(mode);
  rates = cell(n, 1);
  times = cell(n, 1);
  ids = cell(n, 1);
  failures = cell(n, 1);
  switch mode
    case 'pararrayfun'
      if isempty(workers)
        workers = nproc();
      end
      % A handle to a function in its own file: workers of the parallel
      % package cannot call this file's subfunctions.
      if n > 0
        [rates, times, ids, failures] = pararrayfun(max(1, min(workers, n)), @eif_sweep_run, jobs, ...
                                                    'UniformOutput', false, 'VerboseLevel', 0);
      end
    case 'parfor'
      parfor k = 1:n
        [rates{k}, times{k}, ids{k}, failures{k}] = eif_sweep_run(jobs(k));
      end
    otherwise
      for k = 1:n
        [rates{k}, times{k}, ids{k}, failures{k}] = eif_sweep_run(jobs(k));
        if ~isempty(failures{k})
          break;
        end
      end
  end
  end_with_first_failure(failures, seeds);
  out = struct('seeds', seeds(:), 'rates', {gather(rates)}, 'times', {gather(times)}, ...
               'ids', {gather(ids)}, 'mode', mode);
end

% The error of the first run that failed, with the run named after it; the
% same in every mode.
function end_with_first_failure(failures, seeds)
  for k = 1:numel(failures)
    f = failures{k};
    if ~isempty(f)
      error(struct('message', sprintf('%s (trial %d of %d, seed %d)', f.message, k, numel(seeds), ...
                                      seeds(k)), ...
                   'identifier', f.identifier));
    end
  end
end

function [positions, table, workers, mode] = read_options(options)
  positions = [];
  table = [];
  workers = [];
  mode = 'auto';
  if mod(numel(options), 2) ~= 0
    error('eif_sweep:badOption', 'options come as name-value pairs');
  end
  for k = 1:2:numel(options)
    name = options{k};
    value = options{k + 1};
    if ~ischar(name)
      error('eif_sweep:badOption', 'option %d: a name must be a char row', (k + 1) / 2);
    end
    switch lower(name)
      case 'inputs'
        positions = input_positions(value);
      case 'values'
        table = value;
      case 'workers'
        if ~(isnumeric(value) && isscalar(value) && value >= 1 && value == fix(value))
          error('eif_sweep:badOption', 'Workers must be a whole number of at least 1');
        end
        workers = double(value);
      case 'mode'
        if ~(ischar(value) && any(strcmpi(value, {'auto', 'serial', 'pararrayfun', 'parfor'})))
          error('eif_sweep:badOption', 'Mode must be ''auto'', ''serial'', ''pararrayfun'' or ''parfor''');
        end
        mode = lower(value);
      otherwise
        error('eif_sweep:badOption', 'unknown option ''%s''; the options are Inputs, Values, Workers, Mode', name);
    end
  end
  if isempty(positions) ~= isempty(table)
    error('eif_sweep:badTable', 'Inputs and Values go together');
  end
  if ~isempty(positions)
    if ~(isnumeric(positions) && all(positions >= 1 & positions <= 29 & positions == fix(positions)))
      error('eif_sweep:badTable', 'Inputs must be positions 1 .. 29 of the inputs of eif_network');
    end
    if size(table, 2) ~= numel(positions)
      error('eif_sweep:badTable', 'Values must have one column per entry of Inputs (%d)', numel(positions));
    end
  end
end

% Names of eif_network's inputs become their places in args (from 1);
% numbers pass as they are, to be checked with the table.
function positions = input_positions(value)
  if ischar(value)
    value = {value};
  end
  if ~iscell(value)
    positions = value(:)';
    return;
  end
  names = {'T', 'Nt', 'Tburn', 'Npop', 'Ntot', 'Ncells', 'dt', 'rates0', 'p0', 'J', 'taurise', ...
           'tau_m', 'EL', 'vth', 'vre', 'tauref', 'wind', 'wpost', 'wval', 'pinds', 'spare', ...
           'mu_vec', 'sigma_vec', 'DeltaT', 'VT', 'tauDelay', 'maxDelay', 'sigma_common', 'maxns'};
  positions = zeros(1, numel(value));
  for k = 1:numel(value)
    at = [];
    if ischar(value{k})
      at = find(strcmp(value{k}, names));
    end
    if isempty(at)
      error('eif_sweep:badTable', 'Inputs entry %d is not the name of an input of eif_network (%s)', ...
            k, strjoin(names, ', '));
    end
    positions(k) = at;
  end
end

function check_args(args)
  if ~iscell(args) || numel(args) < 29
    error('eif_sweep:badArgs', 'args must be a cell array of the 29 inputs of eif_network');
  end
end

function seeds = check_seeds(seeds, rows)
  if ~(isnumeric(seeds) && isreal(seeds) && all(seeds(:) >= 0 & seeds(:) <= 4294967295 & ...
                                             seeds(:) == fix(seeds(:))))
    error('eif_sweep:badSeeds', 'seeds must be whole numbers in 0 .. 4294967295');
  end
  seeds = double(seeds(:));
  if rows > 0
    if numel(seeds) == 1
      seeds = repmat(seeds, rows, 1);
    elseif numel(seeds) ~= rows
      error('eif_sweep:badSeeds', 'give one seed, or one seed per row of Values (%d)', rows);
    end
  end
end

% Seeds that make two runs draw the same noise: a seed given twice, and
% seeds 0 and 1 together (the C library takes 0 as 1). A single seed for
% every row of a table does that on purpose, and is not looked at.
function warn_about_seeds(seeds)
  seeds = double(seeds(:));
  if numel(seeds) < 2
    return;
  end
  findings = {};
  sorted = sort(seeds);
  repeated = unique(sorted([diff(sorted) == 0; false]));
  for s = repeated'
    findings{end + 1} = sprintf('seed %d is given %d times, so those runs draw the same noise', ...
                                s, nnz(seeds == s));
  end
  if any(seeds == 0) && any(seeds == 1)
    findings{end + 1} = 'seeds 0 and 1 are both given, and seed 0 gives the run of seed 1';
  end
  if ~isempty(findings)
    warning('eif_sweep:suspectInput', 'these seeds make runs that are not independent: %s', ...
            strjoin(findings, '; '));
  end
end

function mode = choose_mode(mode)
  switch mode
    case 'auto'
      if have_pararrayfun()
        mode = 'pararrayfun';
      elseif have_pool()
        mode = 'parfor';
      else
        mode = 'serial';
      end
    case 'pararrayfun'
      if ~have_pararrayfun()
        error('eif_sweep:modeUnavailable', 'pararrayfun needs GNU Octave with the parallel package');
      end
    case 'parfor'
      if ~have_pool()
        error('eif_sweep:modeUnavailable', 'parfor needs MATLAB with an open parallel pool');
      end
  end
end

function ok = have_pararrayfun()
  ok = false;
  if ~exist('OCTAVE_VERSION', 'builtin')
    return;
  end
  if exist('pararrayfun') ~= 2
    try
      pkg('load', 'parallel');
    catch
      return;
    end
  end
  ok = exist('pararrayfun') == 2;
end

function ok = have_pool()
  ok = false;
  if exist('OCTAVE_VERSION', 'builtin') || ~exist('gcp', 'file')
    return;
  end
  ok = ~isempty(gcp('nocreate'));
end

% Rows of one matrix when every run gave the same size, else the cells.
function g = gather(c)
  if isempty(c)
    g = zeros(0, 0);
    return;
  end
  sizes = cellfun(@numel, c);
  if all(sizes == sizes(1))
    g = vertcat(c{:});
  else
    g = c(:);
  end
end
