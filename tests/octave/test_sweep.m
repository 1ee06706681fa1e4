function tests = test_sweep()
% eif_sweep ends with the error of the run that failed, in every mode, and
% warns of seeds that make two runs draw the same noise.
  tests = {@failing_trial_ends_every_mode_with_its_own_error, @seeds_of_the_same_noise_are_named, ...
           @table_inputs_by_name_are_the_inputs_by_place};
end

function a = network_args()
  a = six_neuron_args();
end

% Row 3 of the table gives mu_vec three entries for two populations, and
% the runs after it are fine: the sweep ends with trial 3's own error.
function failing_trial_ends_every_mode_with_its_own_error()
  a = network_args();
  table = {[16 15]; [17 15]; [16 15 14]; [15 15]};
  expected = 'mu_vec should be Npopx1 or 1xNpop (trial 3 of 4, seed 13)';
  modes = {'serial'};
  if ~isempty(pkg('list', 'parallel'))
    modes{end + 1} = 'pararrayfun';
  end
  for m = modes
    assert_error(@() eif_sweep(a, 11:14, 'Inputs', 22, 'Values', table, 'Mode', m{1}, 'Workers', 2), ...
                 'eif_network:badSize', expected);
  end
  assert(numel(modes) == 2, 'the parallel package is not installed (Debian: octave-parallel)');
  % An error of the sweep's own wrapper of a run: one wrong option for every run.
  assert_error(@() eif_sweep([a, {'Sed', 1}], [4 5], 'Workers', 2), 'eif_network:unknownOption', ...
               'input 29: unknown option ''Sed''; the options are Seed, Progress, Threads (trial 1 of 2, seed 4)');
end

function seeds_of_the_same_noise_are_named()
  a = network_args();
  a{2} = 10;
  cases = {
    [1 2 3],       ''
    [4 4 5 6 5 4], 'seed 4 is given 3 times, so those runs draw the same noise; seed 5 is given 2 times, so those runs draw the same noise'
    [0 2 1],       'seeds 0 and 1 are both given, and seed 0 gives the run of seed 1'
    [1 0 1],       'seed 1 is given 2 times, so those runs draw the same noise; seeds 0 and 1 are both given, and seed 0 gives the run of seed 1'
    0,             ''
  };
  for k = 1:size(cases, 1)
    lastwarn('', '');
    out = eif_sweep(a, cases{k, 1}, 'Mode', 'serial');
    [message, id] = lastwarn();
    assert(size(out.rates, 1), numel(cases{k, 1}));
    if isempty(cases{k, 2})
      assert(isempty(id), 'seeds %s: warning %s', mat2str(cases{k, 1}), message);
    else
      assert(id, 'eif_sweep:suspectInput');
      assert(message, ['these seeds make runs that are not independent: ' cases{k, 2}]);
    end
  end
  % One seed for every row of a table is on purpose.
  lastwarn('', '');
  eif_sweep(a, 3, 'Inputs', 22, 'Values', {[16 15]; [17 15]}, 'Mode', 'serial');
  [~, id] = lastwarn();
  assert(isempty(id), 'a single seed for a table warned');
end

% Inputs named as help eif_network names them set the same entries of args
% as their places counted from 1: mu_vec is args{22}, sigma_common args{28}.
function table_inputs_by_name_are_the_inputs_by_place()
  a = network_args();
  a{2} = 300;
  values = {[16 15], 2; [18 17], 0};
  by_place = eif_sweep(a, [5 6], 'Inputs', [22 28], 'Values', values, 'Mode', 'serial');
  by_name = eif_sweep(a, [5 6], 'Inputs', {'mu_vec', 'sigma_common'}, 'Values', values, 'Mode', 'serial');
  assert(isequal(by_name, by_place));
  one = eif_sweep(a, [5 6], 'Inputs', 'mu_vec', 'Values', {[16 15]; [18 17]}, 'Mode', 'serial');
  b = a;
  b{22} = [18 17];
  [rates, times] = eif_network(b{:}, 'Seed', 6);
  assert(isequal(one.rates(2, :), rates) && isequal(one.times(2, :), times));
  assert_error(@() eif_sweep(a, 1, 'Inputs', {'mu'}, 'Values', {1}), 'eif_sweep:badTable', ...
               ['Inputs entry 1 is not the name of an input of eif_network (T, Nt, Tburn, Npop, Ntot, ' ...
                'Ncells, dt, rates0, p0, J, taurise, tau_m, EL, vth, vre, tauref, wind, wpost, wval, ' ...
                'pinds, spare, mu_vec, sigma_vec, DeltaT, VT, tauDelay, maxDelay, sigma_common, maxns)']);
end
