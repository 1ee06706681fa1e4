#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs them, then prints a short
# table. Every figure is on one thread unless its name says threads.
#   bash scripts/bench.sh                 all benchmarks
#   bash scripts/bench.sh 'EI|Floor'      only those whose name matches
#   EIF_BENCH_ROUNDS=9 bash scripts/bench.sh   more rounds (default 5)
# Each round runs every benchmark once, in a shuffled order, so that the
# variants of one network are timed side by side however the clock wanders:
# the simulator's ratios (the per-neuron step over the batched one, the batched one
# over the floor) are taken within each round and shown as the median and
# the range over the rounds. So are the analyses' (one thread over 2, 4 and
# one thread per core the process may use: pin it with taskset -c LIST).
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
import json, re, statistics, sys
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
threads = {}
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
                if "threads_asked" in b:
                    threads[name] = int(b["threads_asked"])
                    extra.append("%d thread%s" % (threads[name], "" if threads[name] == 1 else "s"))
                notes[name] = ", ".join(extra)

def median(values):
    return statistics.median(values) if values else float("nan")

print()
print("Figures on one thread unless the name or the notes say threads (%s cores, %s MHz), median of %s rounds" %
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

# Ratios within a round, for every network that has the per-neuron step.
def ratio_row(label, top, bottom):
    common = sorted(set(rounds[top]) & set(rounds[bottom]))
    r = [rounds[top][k] / rounds[bottom][k] for k in common]
    if r:
        print("  %-*s  %5.2fx  (%.2f .. %.2f over %d rounds)" % (w, label, median(r), min(r), max(r), len(r)))

networks = [n[: -len("/per_neuron")] for n in rounds if n.endswith("/per_neuron")]
if networks:
    print()
    print("Simulator ratios, taken within each round: the per-neuron step / the batched step")
    for net in networks:
        for variant in sorted(v for v in rounds if v.startswith(net + "/batched")):
            ratio_row(variant, net + "/per_neuron", variant)
    floors = [n for n in rounds if n.endswith("/floor")]
    if floors:
        print("and the batched step / the floor (one exp and one deviate per neuron-step):")
        for net in networks:
            if net + "/floor" in rounds and net + "/batched" in rounds:
                ratio_row(net + "/batched", net + "/batched", net + "/floor")
    print("the step with the library's exp and log one value at a time / in lanes (EIF_LIBM_CALLS=1 against the default):")
    for net in networks:
        if net + "/batched_libm_calls" in rounds and net + "/batched" in rounds:
            ratio_row(net + "/batched", net + "/batched_libm_calls", net + "/batched")
    print("one thread / k threads, wall time both:")
    for net in networks:
        for k in ("2", "4", "_all"):
            variant = net + "/batched_threads" + k + "/real_time"
            if variant in rounds and net + "/batched" in rounds:
                ratio_row(variant.replace("/real_time", ""), net + "/batched", variant)

# The frequency analyses within a round: on one thread (BM_Spectrum/N/count)
# over the same on k threads (BM_Spectrum_threadsK/N/count), wall time both.
def analysis_case(name):
    m = re.fullmatch(r"(BM_Spectrum|BM_Response)/(\d+)/(\d+)(/real_time)?", name)
    return (m.group(1), int(m.group(2)), int(m.group(3))) if m else None

singles = sorted((n for n in rounds if analysis_case(n)), key=analysis_case)
if singles:
    on = sorted({threads.get(n, 1) for n in singles})
    print()
    print("Analysis ratios, taken within each round: %s / k threads (k in brackets; wall time)" %
          ("one thread" if on == [1] else ",".join(map(str, on)) + " threads (EIF_THRESHOLD_THREADS)"))
    for single in singles:
        analysis, rest = single.split("/", 1)
        for suffix in ("_threads2", "_threads4", "_threads_all"):
            variant = analysis + suffix + "/" + rest
            if variant in rounds:
                label = "%s (%d)" % (variant.replace("/real_time", ""), threads.get(variant, 0))
                ratio_row(label, single, variant)
PY
