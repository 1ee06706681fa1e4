function file = eif_seed_task(seed, outdir)
%EIF_SEED_TASK  One trial of a job array: eif_network with one seed, saved to a file.
%   file = eif_seed_task(seed, outdir) runs the trial of eif_trial_inputs
%   with eif_network(..., 'Seed', seed) and saves seed, rates, times and ids
%   to outdir/trial_<seed>.mat (MATLAB v7 format, which Octave reads and
%   writes too). It returns the file name.
%
%   eif_seed_array.sh calls it once per Slurm array task, with the task's
%   index as the seed; eif_seeds_gather collects the files. Any trial can be
%   run again on its own, in any process, and gives the same bits.
%
%   See also eif_seeds_gather, eif_trial_inputs, eif_network.
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  args = eif_trial_inputs();
  [rates, times, ids] = eif_network(args{:}, 'Seed', seed);
  file = fullfile(outdir, sprintf('trial_%d.mat', seed));
  save(file, 'seed', 'rates', 'times', 'ids', '-v7');
  fprintf('seed %d: %d spikes, mean rate %.2f Hz -> %s\n', seed, nnz(times), mean(rates), file);
end
