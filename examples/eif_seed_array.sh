#!/usr/bin/env bash
# A Slurm job array of eif_network trials: task k runs the trial of
# examples/eif_trial_inputs.m with seed k and writes $EIF_RESULTS/trial_k.mat.
#
# On a cluster, from the toolkit's folder (with the plug-ins built into
# build/octave, e.g. by bash scripts/test.sh, or pointed to by EIF_PLUGINS):
#   jobid=$(sbatch --parsable examples/eif_seed_array.sh)
#   sbatch --dependency=afterok:$jobid --wrap "bash examples/eif_seed_array.sh gather"
# On a workstation without Slurm, set the task's index by hand:
#   for k in 1 2 3 4 5 6 7 8; do SLURM_ARRAY_TASK_ID=$k bash examples/eif_seed_array.sh; done
#   bash examples/eif_seed_array.sh gather
# Every task is its own process with its own seed, so the trials are
# independent and each can be run again on its own with the same result.
# The array starts at 1: seed 0 would repeat the trial of seed 1.
#SBATCH --job-name=eif_seeds
#SBATCH --array=1-8
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=00:10:00
#SBATCH --output=eif_seeds_%A_%a.log
set -euo pipefail

# sbatch runs a copy of this script, so its own folder is not the toolkit's:
# take the folder the job was submitted from.
root=${SLURM_SUBMIT_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
plugins=${EIF_PLUGINS:-$root/build/octave}
results=${EIF_RESULTS:-$root/results}
octave=${OCTAVE_CLI:-octave-cli}

if [ "${1:-}" = gather ]; then
  call="eif_seeds_gather('$results');"
else
  seed=${SLURM_ARRAY_TASK_ID:?"set SLURM_ARRAY_TASK_ID (the seed of this task), or run under sbatch"}
  call="eif_seed_task($seed, '$results');"
fi
# Octave 7.3 prints this line on stderr at every exit of octave-cli, even
# after x=1; it is Octave's, not the trial's, and the exit code is unaffected.
octave_exit_notice='error: ignoring const execution_exception& while preparing to exit'
exec "$octave" --no-gui --norc --quiet --eval "addpath('$plugins'); addpath('$root/examples'); $call" \
  2> >(grep -v -x "$octave_exit_notice" >&2)
