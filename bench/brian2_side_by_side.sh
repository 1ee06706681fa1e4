#!/usr/bin/env bash
# eif_network inside Octave against Brian 2's C++ standalone mode (Debian's
# python3-brian) on the same E/I network: 10^4 EIF neurons, 80 % excitatory,
# 5 % connectivity, dt 0.1 ms, delays 1 ms (E) and 0.5 ms (I), private noise,
# the parameters of bench/bench_network.cpp's EI_10k. One thread each, on one
# core, in alternating rounds.
#
# Each side runs 1 s and 2 s of simulated time and the cost per neuron-step
# is the difference over the extra 10^4 steps: that leaves out start-up,
# building the synapses and, for Brian, compiling (done once, before the
# rounds). Brian's generated code has Brian's default flags; its random-number
# kit, which its makefile leaves unoptimised, is compiled with -O3 too.
#
#   bash bench/brian2_side_by_side.sh [rounds]     (default 3)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-3}
work="$root/build-bench/brian2"
mkdir -p "$work"

# Debian's Brian lives with the system's Python.
python=/usr/bin/python3
"$python" -c "import brian2" 2> /dev/null || {
  echo "needs Debian's python3-brian (apt-get install python3-brian)" >&2
  exit 1
}

# The plug-in, built as the tests build it.
cmake -S "$root" -B "$root/build" -DEIF_OCTAVE=ON > /dev/null
cmake --build "$root/build" --target octave_plugins -j 4 > /dev/null

# Brian: one standalone program per duration, compiled now.
for seconds in 1 2; do
  "$python" - "$work/brian_${seconds}s" "$seconds" <<'PY'
import sys
from brian2 import *

directory, seconds = sys.argv[1], float(sys.argv[2])
set_device('cpp_standalone', directory=directory, build_on_run=False)
prefs.devices.cpp_standalone.openmp_threads = 0
defaultclock.dt = 0.1 * ms

N, NE = 10000, 8000
tau_m, EL, VT, DeltaT = 10 * ms, -65 * mV, -50 * mV, 2 * mV
vth, vre, tauref, mu = -30 * mV, -65 * mV, 2 * ms, 17 * mV
sigma = 4 * sqrt(2 * 10) * mV * ms ** 0.5
taue = taui = 5 * ms
eqs = '''
dv/dt = (-(v - EL) + DeltaT * exp((v - VT) / DeltaT) + Ie + Ii + mu) / tau_m + sigma * xi / tau_m : volt (unless refractory)
dIe/dt = -Ie / taue : volt
dIi/dt = -Ii / taui : volt
'''
G = NeuronGroup(N, eqs, threshold='v > vth', reset='v = vre', refractory=tauref, method='euler')
G.v = -65 * mV
E, I = G[:NE], G[NE:]
# Weights (mV ms) over taurise, as eif_network adds them: J[post][pre] * 0.4.
w = {('E', 'E'): 12.0, ('E', 'I'): 25.0, ('I', 'E'): -45.0, ('I', 'I'): -45.0}
groups = {'E': E, 'I': I}
synapses = []
for (pre, post), J in w.items():
    target = 'Ie' if pre == 'E' else 'Ii'
    S = Synapses(groups[pre], groups[post], on_pre='%s_post += %r * mV' % (target, 0.4 * J / 5.0),
                 delay=(1 * ms if pre == 'E' else 0.5 * ms))
    S.connect(condition='i != j' if pre == post else None, p=0.05)
    synapses.append(S)
spikes = SpikeMonitor(G, record=False)
run(seconds * second)
device.build(directory=directory, compile=False, run=False)
PY
  # Brian's generated code gets its own default flags (-O3 -ffast-math
  # -march=native); its makefile leaves the C file of the random-number kit
  # to make's default rule, which does not optimise: give it -O3 too.
  make -C "$work/brian_${seconds}s" -j 4 CFLAGS="-O3 -march=native" > /dev/null
done

# Octave drives the rounds: Brian's programs through system(), eif_network
# in place, all on the one core this script is pinned to.
core=$(( $(nproc) - 1 ))
taskset -c "$core" octave-cli --no-gui --norc --quiet --eval "
  addpath('$root/build/octave');
  N = 10000; NE = 8000; dt = 0.1;
  J = 0.4 * [12 -45; 25 -45];
  [wind, wpost, wval, pinds] = eif_synapses_random([NE N-NE], 0.05 * ones(2), J);
  args = @(Nt) {Nt * dt, Nt, 0, 2, N, [NE N-NE], dt, zeros(1, N), zeros(2), zeros(2), ...
                [5 5], [10 10], [-65 -65], [-30 -30], [-65 -65], [2 2], wind, wpost, wval, pinds, [], ...
                [17 17], 4 * sqrt(20) * [1 1], [2 2], [-50 -50], [10 5], 10, 0, 2e6};
  brian = @(s) sprintf('cd $work/brian_%ds && ./main > /dev/null', s);
  rounds = $rounds; eif = zeros(1, rounds); bri = zeros(1, rounds); rate = 0;
  for r = 1:rounds
    tic; system(brian(1)); t1 = toc; tic; system(brian(2)); t2 = toc;
    bri(r) = (t2 - t1) / (N * 1e4) * 1e9;
    a1 = args(1e4); a2 = args(2e4);
    tic; eif_network(a1{:}); t1 = toc; tic; rates = eif_network(a2{:}); t2 = toc;
    eif(r) = (t2 - t1) / (N * 1e4) * 1e9;
    rate = mean(rates);
    printf('round %d: Brian 2 %.1f ns, eif_network %.1f ns per neuron-step, ratio %.2f\n', r, bri(r), eif(r), bri(r) / eif(r));
  end
  printf('\nmean rate %.1f Hz (eif_network); per neuron-step, median of %d rounds:\n', rate, rounds);
  printf('  Brian 2 C++ standalone  %.1f ns\n  eif_network in Octave   %.1f ns\n', median(bri), median(eif));
  printf('  Brian 2 / eif_network   %.2f (%.2f .. %.2f within rounds)\n', median(bri ./ eif), min(bri ./ eif), max(bri ./ eif));
"

# Brian's own firing rate over its 2 s run, to compare the regimes: the two
# simulators do not share every rule (where refractoriness starts, when a
# spike's current is first seen), so the same parameters need not give the
# same rate.
"$python" - "$work/brian_2s/results" <<'PY'
import glob, sys
import numpy as np
count = np.fromfile(glob.glob(sys.argv[1] + '/_array_spikemonitor_count_*')[0], dtype=np.int32)
print('Brian 2 mean rate %.1f Hz (E %.1f Hz, I %.1f Hz)' % (count.mean() / 2.0, count[:8000].mean() / 2.0,
                                                        count[8000:].mean() / 2.0))
PY
