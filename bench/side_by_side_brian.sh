#!/usr/bin/env bash
# eif_network inside Octave against Brian 2's C++ standalone mode (Debian's
# python3-brian) on the same 10^4-neuron E/I network, both on one thread and
# on the same core, in alternating rounds; compile time is excluded. Prints
# both costs in ns per neuron-step, both mean rates and the time ratio with
# its range over the rounds.
#   bash bench/side_by_side_brian.sh [rounds [core]]
# Defaults: 5 rounds, on the last core this shell may use. Builds the Octave
# plug-ins in build-brian/ and the Brian 2 program in build-brian/side_by_side/.
# The model and the compiler flags of both sides: bench/side_by_side_brian.m
# and bench/brian_ei_network.py.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" python3-brian binutils util-linux
rounds=${1:-5}
core=${2:-$(taskset -cp $$ | sed 's/.*: *//; s/.*[,-]//')}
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

echo "== $rounds rounds on core $core of $(nproc) ($(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1))"
taskset -c "$core" octave-cli --no-gui --norc --eval "$paths side_by_side_brian('rounds', '$work', $rounds)"
