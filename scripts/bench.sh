#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs them, then prints a short
# table. Every figure is single-threaded: the cost on one core.
#   bash scripts/bench.sh                 all benchmarks
#   bash scripts/bench.sh 'EI|Floor'      only those whose name matches
#   EIF_BENCH_ROUNDS=9 bash scripts/bench.sh   more rounds (default 5)
# Each round runs every benchmark once, in a shuffled order, so that the
# variants of one network are timed side by side however the clock wanders:
# the simulator's ratios (today's step over the batched one, the batched one
# over the floor) are taken within each round and shown as the median and
# the range over the rounds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
build="$root/build-bench"
check_folders "$root" "$build"
ensure_packages cmake make g++ libgtest-dev libbenchmark-dev python3
filter=${1:-.}
rounds=${EIF_BENCH_ROUNDS:-5}

cmake -S "$root" -B "$build" -DEIF_BENCH=ON -DEIF_OCTAVE=OFF > /dev/null
cmake --build "$build" --target eif_benchmarks -j "$(nproc)" > /dev/null

out="$build/results"
mkdir -p "$out"
for b in bench_network bench_threshold; do
  echo "== $b" >&2
  "$build/bench/$b" --benchmark_filter="$filter" --benchmark_format=json \
    --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json > /dev/null
done

python3 - "$out/bench_network.json" "$out/bench_threshold.json" <<'PY'
import json, statistics, sys
from collections import defaultdict

what = {
    "sec_per_neuron_step": "ns / neuron-step",
    "sec_per_draw": "ns / rand() word",
    "sec_per_point": "ns / grid point",
    "sec_per_freq_point": "ns / (frequency x point)",
}
# name -> {round: seconds}, and the notes of each name
rounds = defaultdict(dict)
units = {}
notes = {}
errors = {}
context = None
for path in sys.argv[1:]:
    # A program none of whose benchmarks matches the filter writes nothing.
    with open(path) as f:
        text = f.read()
    if not text.strip():
        continue
    data = json.loads(text)
    context = context or data.get("context", {})
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "")
            continue
        for key, unit in what.items():
            if key in b:
                rounds[name][b.get("repetition_index", 0)] = b[key]
                units[name] = unit
                extra = []
                if "rate_Hz" in b:
                    extra.append("mean rate %.1f Hz" % b["rate_Hz"])
                if b.get("synapses"):
                    extra.append("%d synapses" % b["synapses"])
                if "r0_Hz" in b:
                    extra.append("r0 %.1f Hz" % b["r0_Hz"])
                notes[name] = ", ".join(extra)

def median(values):
    return statistics.median(values) if values else float("nan")

print()
print("Single-threaded figures (one core of %s cores, %s MHz), median of %s rounds" %
      (context.get("num_cpus", "?") if context else "?", context.get("mhz_per_cpu", "?") if context else "?",
       max((len(r) for r in rounds.values()), default=0)))
names = sorted(rounds) + sorted(errors)
w = max((len(n) for n in names), default=10)
print("%-*s  %10s  %-26s %s" % (w, "benchmark", "cost", "unit", "notes"))
for name in names:
    if name in errors:
        print("%-*s  %10s  %-26s %s" % (w, name, "-", "", "skipped: " + errors[name]))
        continue
    cost = median(list(rounds[name].values())) * 1e9
    print("%-*s  %10.2f  %-26s %s" % (w, name, cost, units[name], notes[name]))

# Ratios within a round, for every network that has today's step.
def ratio_row(label, top, bottom):
    common = sorted(set(rounds[top]) & set(rounds[bottom]))
    r = [rounds[top][k] / rounds[bottom][k] for k in common]
    if r:
        print("  %-*s  %5.2fx  (%.2f .. %.2f over %d rounds)" % (w, label, median(r), min(r), max(r), len(r)))

networks = [n[: -len("/today")] for n in rounds if n.endswith("/today")]
if networks:
    print()
    print("Simulator ratios, taken within each round: today's step / the batched step")
    for net in networks:
        for variant in sorted(v for v in rounds if v.startswith(net + "/batched")):
            ratio_row(variant, net + "/today", variant)
    floors = [n for n in rounds if n.endswith("/floor")]
    if floors:
        print("and the batched step / the floor (one exp and one deviate per neuron-step):")
        for net in networks:
            if net + "/floor" in rounds and net + "/batched" in rounds:
                ratio_row(net + "/batched", net + "/batched", net + "/floor")
PY
