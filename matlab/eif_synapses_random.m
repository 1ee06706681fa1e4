function [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J, varargin)
%EIF_SYNAPSES_RANDOM  Random synapse table of eif_network from populations (weights in mV ms).
%   [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J)
%   [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J, autapses)
%   [...] = eif_synapses_random(Ncells, p0, J, [autapses,] 'Seed', s)
%
%   Ncells  Npop-vector of population sizes (non-negative integers). The
%           neurons are numbered population by population: population 1
%           (MATLAB count; population 0 in eif_network's count) holds
%           neurons 0 .. Ncells(1)-1 (counted from 0), and so on.
%   p0      Npop x Npop connection probabilities: p0(i,j) is the
%           probability that a given neuron of presynaptic population j
%           makes a synapse onto a given neuron of postsynaptic population i.
%           Every ordered pair is drawn on its own (Bernoulli), values in
%           [0, 1]. A single value serves every pair (as in
%           eif_check_network).
%   J       Npop x Npop weights (or a single value for every pair): every synapse from population j onto
%           population i has weight J(i,j). Give inhibitory populations
%           negative weights. (Row = target, column = source, as in
%           W(i,j) of eif_synapses_from_weights.)
%   autapses  optional logical, default false: whether a neuron may make a
%           synapse onto itself.
%   'Seed', s  optional, a whole number in 0 .. 2^32-1: the draws come from
%           a stream of their own for s (eif_rand_stream), so the same s
%           gives the same table in any process, and the host's rand is
%           left exactly as it was.
%
%   Outputs, ready to pass to eif_network (its inputs 16, 17, 18 and 19,
%   counted from 0 as in its help and messages):
%     wind   (Ntot+1) x 1 int32, start of each neuron's entries (0-based).
%     wpost  int32 column, 0-based target of each entry.
%     wval   double column, weight of each entry.
%     pinds  (Npop+1) x 1 int32, population boundaries [0; cumsum(Ncells)].
%   The same p0 and J also go to eif_network as inputs 8 and 9, which it
%   only checks for their Npop x Npop size.
%
%   Each neuron's entries list its targets in increasing order and end with
%   one padding entry (target 0, weight 0) that eif_network never delivers
%   (it delivers wind(m+1) .. wind(m+2)-2, counted from 0), so each drawn
%   synapse is delivered exactly once.
%
%   Without 'Seed' the draws use the host's own generator, rand, as it
%   stands, so the table is repeatable when you set rand('seed', s) /
%   rand('state', s) in Octave, or rng(s) in MATLAB, before the call. Either
%   way this generator is separate from the one eif_network uses for its
%   noise. The work grows with the number of
%   synapses, not with Ntot^2: for each block of populations the gaps
%   between successive synapses are drawn from the geometric distribution,
%   one uniform number per synapse (plus a few).
%
%   Before it draws, the builder refuses a table that cannot fit: beyond
%   32-bit indices even if the draws came out 6 standard deviations below
%   the mean number of synapses (a table that ends up beyond them after
%   the draws is refused then), or one whose drawing needs more than the
%   machine's memory, about 76 bytes per synapse (eif_check_memory: 48 for
%   the drawn synapses, 16 for sorting them by neuron, 12 for the table).
%
%   Errors (identifier eif_synapses_random:<reason>): notEnoughInputs,
%   badSize (p0 or J not Npop x Npop), badInput (sizes not non-negative
%   integers, probabilities outside [0, 1] or NaN, non-real weights, a
%   table beyond 32-bit indices, a bad autapses, or an option that is not
%   'Seed' with a whole number in 0 .. 2^32-1), outOfMemory (the
%   message names each part and its bytes).
%
%   Example (an E/I network; weights in mV ms, see help eif_network):
%     rand('seed', 1);
%     Ncells = [800 200];
%     p0 = [0.2 0.2; 0.2 0.2];
%     J  = [12 -45; 25 -45];
%     [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J);
%
%   See also eif_synapses_from_weights, eif_network.

  if nargin < 3
    error('eif_synapses_random:notEnoughInputs', 'Not enough input arguments.');
  end
  [autapses, seed] = readOptions(varargin);
  Ncells = checkSizes(Ncells);
  Npop = numel(Ncells);
  p0 = checkMatrix(p0, Npop, 'p0');
  J = checkMatrix(J, Npop, 'J');
  if any(isnan(p0(:))) || any(p0(:) < 0) || any(p0(:) > 1)
    error('eif_synapses_random:badInput', 'p0 must hold probabilities in [0, 1].');
  end

  first = [0; cumsum(Ncells)];   % 0-based index of each population's first neuron
  Ntot = first(end);
  if Ntot + 1 > double(intmax('int32'))
    error('eif_synapses_random:badInput', 'Ntot is beyond 32-bit indices.');
  end
  refuseWhatCannotFit(Ncells, p0, autapses);
  if ~isempty(seed)
    restore = eif_rand_stream(seed); %#ok<NASGU> puts the host's rand back at the end
  end

  pre = cell(Npop, Npop);
  post = cell(Npop, Npop);
  val = cell(Npop, Npop);
  for j = 1:Npop            % presynaptic population
    for i = 1:Npop          % postsynaptic population
      pos = bernoulliPositions(Ncells(i) * Ncells(j), p0(i, j));
      % pos numbers the pairs of the block column by column from 0: target
      % offset = rem(pos, Ncells(i)), source offset = floor(pos / Ncells(i)).
      target = first(i) + rem(pos, Ncells(i));
      source = first(j) + floor(pos / Ncells(i));
      if ~autapses
        keep = target ~= source;
        target = target(keep);
        source = source(keep);
      end
      pre{i, j} = source;
      post{i, j} = target;
      val{i, j} = repmat(J(i, j), numel(source), 1);
    end
  end
  pre = vertcat(pre{:}, zeros(0, 1));
  post = vertcat(post{:}, zeros(0, 1));
  val = vertcat(val{:}, zeros(0, 1));

  nEntries = numel(val) + Ntot;
  if nEntries > double(intmax('int32'))
    error('eif_synapses_random:badInput', ...
          'The table would have %.0f entries, more than 32-bit indices can address.', nEntries);
  end

  % Group by presynaptic neuron, targets ascending (each pair occurs once).
  [~, order] = sort(pre * Ntot + post);
  pre = pre(order);
  post = post(order);
  val = val(order);

  perNeuron = accumarray(pre + 1, 1, [Ntot 1]);
  wind = int32([0; cumsum(perNeuron + 1)]);
  slot = (1:numel(val))' + pre;      % one padding entry per earlier neuron
  wpost = zeros(nEntries, 1, 'int32');
  wpost(slot) = int32(post);
  wval = zeros(nEntries, 1);
  wval(slot) = val;
  pinds = int32(first);
end

function [autapses, seed] = readOptions(args)
  autapses = false;
  seed = [];
  if ~isempty(args) && ~ischar(args{1})
    autapses = args{1};
    args = args(2:end);
    if ~((islogical(autapses) || isnumeric(autapses)) && isscalar(autapses) && isreal(autapses))
      error('eif_synapses_random:badInput', 'autapses must be true or false.');
    end
    autapses = logical(autapses);
  end
  for k = 1:2:numel(args)
    if ~(ischar(args{k}) && strcmpi(args{k}, 'Seed') && k < numel(args))
      error('eif_synapses_random:badInput', ...
            'After autapses the one option is ''Seed'' with its value (option %d).', (k + 1) / 2);
    end
    s = args{k + 1};
    if ~(isnumeric(s) && isreal(s) && isscalar(s) && s >= 0 && s <= 4294967295 && s == fix(s))
      error('eif_synapses_random:badInput', 'Seed must be a whole number in 0 .. 4294967295.');
    end
    seed = double(s);
  end
end

% The mean number of synapses and its variance, without drawing.
function [mean_count, variance] = synapseCount(Ncells, p0, autapses)
  pairs = Ncells * Ncells';
  if ~autapses
    pairs = pairs - diag(Ncells);
  end
  mean_count = sum(sum(pairs .* p0));
  variance = sum(sum(pairs .* p0 .* (1 - p0)));
end

function refuseWhatCannotFit(Ncells, p0, autapses)
  [mean_count, variance] = synapseCount(Ncells, p0, autapses);
  fewest = max(0, mean_count - 6 * sqrt(variance));
  Ntot = sum(Ncells);
  if fewest + Ntot > double(intmax('int32'))
    error('eif_synapses_random:badInput', ...
          ['The table would have about %.0f entries (%.0f synapses expected and one padding entry ' ...
           'per neuron), more than 32-bit indices can address (2147483647).'], mean_count + Ntot, mean_count);
  end
  eif_check_memory('eif_synapses_random', ...
                   {sprintf('the %.0f synapses expected while drawn and gathered (source, target, weight)', mean_count), ...
                    'their sort by neuron (key and order)', ...
                    sprintf('the table of %.0f entries (wpost int32, wval double)', mean_count + Ntot)}, ...
                   [48 * mean_count, 16 * mean_count, 12 * (mean_count + Ntot)]);
end

function Ncells = checkSizes(Ncells)
  if ~isnumeric(Ncells) || ~isreal(Ncells) || ~isvector(Ncells)
    error('eif_synapses_random:badInput', 'Ncells must be a vector of population sizes.');
  end
  Ncells = double(Ncells(:));
  if any(~isfinite(Ncells)) || any(Ncells < 0) || any(Ncells ~= round(Ncells))
    error('eif_synapses_random:badInput', 'Ncells must hold non-negative integers.');
  end
end

function M = checkMatrix(M, Npop, name)
  if ~(isnumeric(M) || islogical(M)) || ndims(M) ~= 2
    error('eif_synapses_random:badInput', '%s must be a real numeric matrix.', name);
  end
  if ~isreal(M)
    error('eif_synapses_random:badInput', '%s must be real.', name);
  end
  if isscalar(M)
    M = repmat(M, Npop, Npop);
  end
  if size(M, 1) ~= Npop || size(M, 2) ~= Npop
    error('eif_synapses_random:badSize', '%s should be NpopxNpop (%dx%d), not %dx%d.', ...
          name, Npop, Npop, size(M, 1), size(M, 2));
  end
  M = double(M);
end

% The 0-based positions, in increasing order, of the successes among M
% independent trials of probability p. The gap before each success is
% geometric, floor(log(u)/log(1-p)) with u uniform on (0,1), so the cost
% follows the number of successes.
function pos = bernoulliPositions(M, p)
  pos = zeros(0, 1);
  if M == 0 || p == 0
    return;
  end
  if p == 1
    pos = (0:M-1)';
    return;
  end
  logq = log1p(-p);
  chunks = {};
  last = -1;                         % position of the latest success
  while true
    remaining = M - 1 - last;
    expected = remaining * p;
    n = ceil(expected + 5 * sqrt(expected) + 16);
    gaps = floor(log(rand(n, 1)) / logq);
    next = last + cumsum(gaps + 1);
    inside = next(next <= M - 1);
    chunks{end+1} = inside; %#ok<AGROW>
    if numel(inside) < n
      break;
    end
    last = next(end);
  end
  pos = vertcat(chunks{:});
end
