#!/usr/bin/env bash
# eif_network inside Octave against Brian 2's C++ standalone mode (Debian's
# python3-brian) on the same 10^4-neuron E/I network, in alternating rounds:
# both on one thread on the same core, then both on 4 threads (Brian 2 with
# OpenMP) on the same 4 cores; compile time is excluded. Prints both costs in
# ns per neuron-step, both mean rates and the time ratio with its range over
# the rounds.
#   bash bench/side_by_side_brian.sh [rounds [core [cores]]]
# Defaults: 5 rounds, on the last core this shell may use, and on the last 4
# (a taskset list such as 4-7 chooses others; the 4-thread rounds are left
# out when the shell may use fewer than 4 cores). Builds the Octave plug-ins
# in build-brian/ and the Brian 2 programs in build-brian/side_by_side/.
# The model and the compiler flags of both sides: bench/side_by_side_brian.m
# and bench/brian_ei_network.py.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" python3-brian binutils util-linux
rounds=${1:-5}
core=${2:-$(taskset -cp $$ | sed 's/.*: *//; s/.*[,-]//')}
allowed=$(nproc)
cores=${3:-$(taskset -cp $$ | sed 's/.*: *//' | tr ',' '\n' | \
  awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }' | tail -4 | paste -sd,)}
build="$root/build-brian"
work="$build/side_by_side"
# Debian's Brian 2 lives in the system interpreter, whatever python3 is first on PATH.
python=/usr/bin/python3

echo "== Octave plug-ins: $build/octave"
cmake -S "$root" -B "$build" -DEIF_OCTAVE=ON > /dev/null
cmake --build "$build" --target octave_plugins -j "$(build_jobs)" > /dev/null

mkdir -p "$work"
# The plug-ins' folder goes first: matlab/ holds their help texts under the same names.
paths="addpath('$root/bench'); addpath('$root/matlab'); addpath('$build/octave');"
echo "== the network's synapse table"
octave-cli --no-gui --norc --eval "$paths side_by_side_brian('write', '$work')"
echo "== Brian 2 program (compiled once, not timed): $work/brian"
"$python" -W ignore::FutureWarning "$root/bench/brian_ei_network.py" "$work"
if [ "$allowed" -ge 4 ]; then
  echo "== Brian 2 program on 4 OpenMP threads (compiled once, not timed): $work/brian_threads4"
  "$python" -W ignore::FutureWarning "$root/bench/brian_ei_network.py" "$work" 4
fi

echo "== $rounds rounds on core $core of $(nproc) ($(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1))"
taskset -c "$core" octave-cli --no-gui --norc --eval "$paths side_by_side_brian('rounds', '$work', $rounds, 1)"
if [ "$allowed" -ge 4 ]; then
  echo "== $rounds rounds on 4 threads, cores $cores"
  taskset -c "$cores" octave-cli --no-gui --norc --eval "$paths side_by_side_brian('rounds', '$work', $rounds, 4)"
fi
