function bench_sweep(plugin_dir, seeds, rounds)
%BENCH_SWEEP  Wall time of a sweep of eif_network trials, parallel against serial.
%   bench_sweep(plugin_dir, seeds, rounds) runs eif_sweep over the trial of
%   examples/eif_trial_inputs.m (1000 neurons, 2 s simulated) once per seed,
%   serially and over pararrayfun workers (one per seed, at most one per
%   processor), alternating the two for the given number of rounds, and
%   prints the wall time of each mode (median and range) and their ratio.
%   The two modes must give the same bits; the script says so or stops.
%   Defaults: the build's octave/ folder, seeds 1:8, 3 rounds.
%
%   From the toolkit's folder, after bash scripts/test.sh:
%     octave-cli --eval "addpath('bench'); bench_sweep()"
%
%   A benchmark, not a test: it asserts no time. The machine's other load
%   shows in the range of the rounds.
  root = fileparts(fileparts(mfilename('fullpath')));
  if nargin < 1 || isempty(plugin_dir)
    plugin_dir = fullfile(root, 'build', 'octave');
  end
  if nargin < 2 || isempty(seeds)
    seeds = 1:8;
  end
  if nargin < 3 || isempty(rounds)
    rounds = 3;
  end
  addpath(plugin_dir);
  addpath(fullfile(root, 'examples'));
  pkg('load', 'parallel');
  args = eif_trial_inputs();
  workers = min(numel(seeds), nproc());

  serial_s = zeros(rounds, 1);
  parallel_s = zeros(rounds, 1);
  for r = 1:rounds
    tic;
    s = eif_sweep(args, seeds, 'Mode', 'serial');
    serial_s(r) = toc;
    tic;
    p = eif_sweep(args, seeds, 'Mode', 'pararrayfun', 'Workers', workers);
    parallel_s(r) = toc;
    if ~(isequal(s.rates, p.rates) && isequal(s.times, p.times) && isequal(s.ids, p.ids))
      error('bench_sweep:differ', 'round %d: the parallel sweep differs from the serial one', r);
    end
  end
  fprintf('eif_sweep of %d trials (%d neurons, %g ms each), %d rounds, %d processors\n', ...
          numel(seeds), args{5}, args{1}, rounds, nproc());
  fprintf('  serial                 %6.2f s  (%.2f .. %.2f)\n', median(serial_s), min(serial_s), max(serial_s));
  fprintf('  pararrayfun, %2d workers %6.2f s  (%.2f .. %.2f)\n', workers, median(parallel_s), ...
          min(parallel_s), max(parallel_s));
  fprintf('  serial / parallel      %6.2f    (per round %s)\n', median(serial_s ./ parallel_s), ...
          sprintf('%.2f ', serial_s ./ parallel_s));
  fprintf('  the two sweeps agree bit for bit\n');
end
