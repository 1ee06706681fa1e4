function out = eif_seeds_gather(outdir)
%EIF_SEEDS_GATHER  Collect the trial files of a job array into one struct.
%   out = eif_seeds_gather(outdir) loads every outdir/trial_<seed>.mat
%   written by eif_seed_task, in increasing order of seed, and returns
%     out.seeds  n x 1 seeds,
%     out.rates  n x Ntot rates (Hz), row k of seed out.seeds(k),
%     out.times  n x maxns spike times (ms),
%     out.ids    n x maxns neuron indices (counted from 0),
%   the same layout as eif_sweep's result. It also saves them to
%   outdir/trials.mat and prints the mean rate of each trial.
%
%   See also eif_seed_task, eif_sweep.
  listing = dir(fullfile(outdir, 'trial_*.mat'));
  if isempty(listing)
    error('eif_seeds_gather:noTrials', 'no trial_*.mat files in %s', outdir);
  end
  seeds = zeros(numel(listing), 1);
  for k = 1:numel(listing)
    seeds(k) = sscanf(listing(k).name, 'trial_%d.mat');
  end
  [seeds, order] = sort(seeds);
  listing = listing(order);
  trials = cell(numel(listing), 1);
  for k = 1:numel(listing)
    trials{k} = load(fullfile(outdir, listing(k).name));
  end
  rates = cell2mat(cellfun(@(t) t.rates, trials, 'UniformOutput', false));
  times = cell2mat(cellfun(@(t) t.times, trials, 'UniformOutput', false));
  ids = cell2mat(cellfun(@(t) t.ids, trials, 'UniformOutput', false));
  out = struct('seeds', seeds, 'rates', rates, 'times', times, 'ids', ids);
  save(fullfile(outdir, 'trials.mat'), 'seeds', 'rates', 'times', 'ids', '-v7');
  for k = 1:numel(seeds)
    fprintf('seed %d: mean rate %.3f Hz\n', seeds(k), mean(rates(k, :)));
  end
  fprintf('%d trials gathered into %s\n', numel(seeds), fullfile(outdir, 'trials.mat'));
end
