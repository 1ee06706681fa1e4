function tests = test_synapse_tables()
% The synapse-table builders: the table layout checked by hand and by an
% independent decoding, the random draws against their statistics, and the
% tables delivered by eif_network itself.
  tests = {@weights_worked_example, @weights_full_sparse_logical_agree, ...
           @weights_without_synapses, @weights_decode_back, @weights_refusals, ...
           @random_blocks_and_boundaries, @random_counts_follow_p0, ...
           @random_repeatable_with_seed, @random_refusals, ...
           @simulator_delivers_weight_table_once, ...
           @simulator_delivers_random_table_once};
end

function weights_worked_example()
  % Neuron 0 reaches neurons 1 (0.5) and 2 (0.25), neuron 2 reaches 0 (-1).
  W = sparse([2 3 1], [1 1 3], [0.5 0.25 -1], 3, 3);
  [wind, wpost, wval] = eif_synapses_from_weights(W);
  assert(isa(wind, 'int32') && isa(wpost, 'int32') && isa(wval, 'double'));
  assert(wind, int32([0; 3; 4; 6]));
  assert(wpost, int32([1; 2; 0; 0; 0; 0]));
  assert(wval, [0.5; 0.25; 0; 0; -1; 0]);
end

function weights_full_sparse_logical_agree()
  W = [0 1 0; 1 0 1; 1 1 0];
  [a1, b1, c1] = eif_synapses_from_weights(W);
  [a2, b2, c2] = eif_synapses_from_weights(sparse(W));
  [a3, b3, c3] = eif_synapses_from_weights(W ~= 0);
  assert(isequal(a1, a2, a3) && isequal(b1, b2, b3) && isequal(c1, c2, c3));
end

function weights_without_synapses()
  % Every neuron still gets its never-delivered padding entry.
  [wind, wpost, wval] = eif_synapses_from_weights(sparse(4, 4));
  assert(wind, int32((0:4)'));
  assert(wpost, zeros(4, 1, 'int32'));
  assert(wval, zeros(4, 1));
  [wind, wpost, wval] = eif_synapses_from_weights(zeros(0, 0));
  assert(wind, int32(0));
  assert(numel(wpost) == 0 && numel(wval) == 0);
end

function weights_decode_back()
  rand('seed', 7);
  W = sprand(40, 40, 0.2);
  W(:, 5) = 0;                      % a neuron that reaches nobody
  W(:, 9) = 0; W(3, 9) = -2;        % one that reaches a single target
  W(:, 40) = 1;                     % one that reaches everybody, itself too
  [wind, wpost, wval] = eif_synapses_from_weights(W);
  assert(numel(wval), nnz(W) + 40);
  assert(isequal(decode_table(wind, wpost, wval, 40), full(W)));
  % The entries eif_network never delivers are exactly the padding ones.
  last = double(wind(2:end));       % 0-based position just past each neuron
  assert(all(wval(last) == 0) && all(wpost(last) == 0));
end

function weights_refusals()
  cases = {
    {ones(2, 3)},      'eif_synapses_from_weights:badSize'
    {{1}},             'eif_synapses_from_weights:badInput'
    {[1i 0; 0 0]},     'eif_synapses_from_weights:badInput'
    {'ab'},            'eif_synapses_from_weights:badInput'
    {},                'eif_synapses_from_weights:notEnoughInputs'
  };
  for c = 1:size(cases, 1)
    args = cases{c, 1};
    expect_identifier(@() eif_synapses_from_weights(args{:}), cases{c, 2});
  end
end

function random_blocks_and_boundaries()
  rand('seed', 3);
  Ncells = [30 0 20 10];
  p0 = [0.3 0.5 0.2 0.1; 1 1 1 1; 0.4 0.5 1 0; 0.2 0.5 0.6 0.7];
  J = [1 2 3 4; 5 6 7 8; 9 10 11 12; 13 14 15 16];
  [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J);
  assert(pinds, int32([0; 30; 30; 50; 60]));
  assert(numel(wind), 61);
  W = decode_table(wind, wpost, wval, 60);
  pop = [ones(30, 1); 3 * ones(20, 1); 4 * ones(10, 1)];
  [post, pre] = find(W);
  assert(W(sub2ind(size(W), post, pre)), J(sub2ind(size(J), pop(post), pop(pre))));
  assert(all(diag(W) == 0));                            % no autapses by default
  assert(all(all(W(pop == 3, pop == 4) == 0)));         % p0 = 0
  block = W(pop == 3, pop == 3);                        % p0 = 1: all but the diagonal
  assert(nnz(block), 20 * 19);
  % Targets of each neuron come in increasing order.
  for m = 0:59
    k = double(wind(m + 1)) + 1 : double(wind(m + 2)) - 1;
    assert(all(diff(double(wpost(k))) > 0));
  end
  % With autapses the diagonal of a p0 = 1 block fills too.
  [wind, wpost, wval] = eif_synapses_random(Ncells, p0, J, true);
  W = decode_table(wind, wpost, wval, 60);
  assert(all(diag(W(pop == 3, pop == 3)) == 11));
end

function random_counts_follow_p0()
  % The synapses of a block are Binomial(M, p): the count within 5 standard
  % deviations, and the out-degrees' spread that of independent draws.
  rand('seed', 11);
  Ncells = [400 100];
  p0 = [0.1 0.3; 0.02 0.5];
  [wind, wpost, wval] = eif_synapses_random(Ncells, p0, [1 2; 3 4]);
  W = decode_table(wind, wpost, wval, 500);
  pop = [ones(400, 1); 2 * ones(100, 1)];
  for i = 1:2
    for j = 1:2
      block = W(pop == i, pop == j) ~= 0;
      M = numel(block) - (i == j) * Ncells(i);         % pairs that can connect
      p = p0(i, j);
      assert(abs(nnz(block) - M * p) < 5 * sqrt(M * p * (1 - p)));
      % Variance of a neuron's out-degree: n p (1-p); its sample estimate
      % from N neurons has relative standard error about sqrt(2/N).
      n = Ncells(i) - (i == j);
      ratio = var(sum(block, 1)) / (n * p * (1 - p));
      assert(abs(ratio - 1) < 5 * sqrt(2 / Ncells(j)));
    end
  end
end

function random_repeatable_with_seed()
  args = {[50 50], [0.2 0.1; 0.3 0.4], [1 -1; 1 -1]};
  rand('seed', 5);
  [a1, b1, c1] = eif_synapses_random(args{:});
  rand('seed', 5);
  [a2, b2, c2] = eif_synapses_random(args{:});
  [a3, b3] = eif_synapses_random(args{:});
  assert(isequal(a1, a2) && isequal(b1, b2) && isequal(c1, c2));
  assert(~isequal(b1, b3));
end

function random_refusals()
  cases = {
    {[2 2], [0.5 0.5], ones(2)},          'eif_synapses_random:badSize'
    {[2 2], ones(2), ones(3)},            'eif_synapses_random:badSize'
    {[2 2], [0.5 1.5; 0 0], ones(2)},     'eif_synapses_random:badInput'
    {[2 2], [0.5 NaN; 0 0], ones(2)},     'eif_synapses_random:badInput'
    {[2 -1], ones(2), ones(2)},           'eif_synapses_random:badInput'
    {[2 1.5], ones(2), ones(2)},          'eif_synapses_random:badInput'
    {[2 2], ones(2), [1 1i; 0 0]},        'eif_synapses_random:badInput'
    {[2 2], ones(2)},                     'eif_synapses_random:notEnoughInputs'
  };
  for c = 1:size(cases, 1)
    args = cases{c, 1};
    expect_identifier(@() eif_synapses_random(args{:}), cases{c, 2});
  end
end

function simulator_delivers_weight_table_once()
  % Source j carries weight -2^(j-1), so a target's summed input names the
  % exact set of its sources, each counted once. Every neuron receives at
  % least one synapse (the diagonal), which the fixture needs.
  N = 16;
  rand('seed', 2);
  pattern = rand(N) < 0.4 | logical(eye(N));
  W = sparse(pattern .* repmat(-2 .^ (0:N-1), N, 1));
  [wind, wpost, wval] = eif_synapses_from_weights(W);
  check_delivered_sums(wind, wpost, wval, full(sum(W, 2)));
end

function simulator_delivers_random_table_once()
  % Block weights of distinct powers of two: each target's input sum gives
  % how many synapses it receives from each population. The diagonal
  % blocks are full, autapses included, so every neuron has an input.
  rand('seed', 4);
  Ncells = [6 5 5];
  p0 = [1 0.5 0.3; 0.4 1 0.6; 0.5 0.5 1];
  J = -[1 8 64; 2 16 128; 4 32 256];
  [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J, true);
  assert(pinds, int32([0; 6; 11; 16]));
  W = decode_table(wind, wpost, wval, 16);
  pop = [1 1 1 1 1 1 2 2 2 2 2 3 3 3 3 3];
  expected = zeros(16, 1);
  for i = 1:16
    for j = 1:3
      expected(i) = expected(i) + J(pop(i), j) * nnz(W(i, pop == j));
    end
  end
  check_delivered_sums(wind, wpost, wval, expected);
end

% Runs eif_network twice on a fixture where every neuron crosses in step 1
% (delay 0: delivered in that pass), and in step 2 sits at exactly
% 20000 + S/4 mV, S being the sum of the weights delivered to it (taurise
% = 2 halves each weight on arrival and the first decay halves it again;
% dt = tau_m = 1 and no exponential term make the leak relax V fully onto
% EL + current in one step). Each neuron is its own population, so it gets
% its own threshold: 0.1 mV below its expected potential it must fire in
% step 2, 0.1 mV above it must not. With weights in whole numbers that
% pins every delivered sum S exactly.
function check_delivered_sums(wind, wpost, wval, S)
  N = numel(S);
  assert(all(S <= -1), 'the fixture needs an input to every neuron');
  level = 20000 + S / 4;
  below = fired_in_step2(wind, wpost, wval, level - 0.1);
  above = fired_in_step2(wind, wpost, wval, level + 0.1);
  assert(below, true(N, 1));
  assert(above, false(N, 1));
end

function fired = fired_in_step2(wind, wpost, wval, vth)
  N = numel(vth);
  one = ones(1, N);
  [~, times, ids] = eif_network(2, 2, 0, N, N, one, 1, zeros(1, N), ...
      zeros(N), zeros(N), 2 * one, one, 20000 * one, vth(:)', 0 * one, ...
      0 * one, wind, wpost, wval, 0:N, 0, 0 * one, 0 * one, one, 1e6 * one, ...
      0 * one, 0, 0, 4 * N);
  assert(all(ismember(0:N-1, ids(times == 1))), 'every neuron must fire in step 1');
  fired = false(N, 1);
  fired(ids(times == 2) + 1) = true;
end

% The weight matrix a table stands for, read the way eif_network delivers:
% neuron m (from 0) through entries wind(m+1) .. wind(m+2)-2 (from 0).
function W = decode_table(wind, wpost, wval, N)
  W = zeros(N);
  for m = 0:N-1
    for k = double(wind(m + 1)) : double(wind(m + 2)) - 2
      target = double(wpost(k + 1)) + 1;
      W(target, m + 1) = W(target, m + 1) + wval(k + 1);
    end
  end
end

function expect_identifier(fn, id)
  try
    fn();
  catch err
    assert(err.identifier, id);
    return;
  end
  error('test_synapse_tables:noError', 'expected an error with identifier %s', id);
end
