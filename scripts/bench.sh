#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs them, then prints a short
# table. Every figure is single-threaded: the cost on one core.
#   bash scripts/bench.sh                 all benchmarks
#   bash scripts/bench.sh 'Coupled|Floor' only those whose name matches
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
build="$root/build-bench"
check_folders "$root" "$build"
ensure_packages cmake make g++ libgtest-dev libbenchmark-dev python3
filter=${1:-.}

cmake -S "$root" -B "$build" -DEIF_BENCH=ON -DEIF_OCTAVE=OFF > /dev/null
cmake --build "$build" --target eif_benchmarks -j "$(nproc)" > /dev/null

out="$build/results"
mkdir -p "$out"
for b in bench_network bench_threshold; do
  echo "== $b" >&2
  "$build/bench/$b" --benchmark_filter="$filter" --benchmark_format=json \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json > /dev/null
done

python3 - "$out/bench_network.json" "$out/bench_threshold.json" <<'PY'
import json, sys

what = {
    "sec_per_neuron_step": "ns / neuron-step",
    "sec_per_draw": "ns / rand() draw",
    "sec_per_point": "ns / grid point",
    "sec_per_freq_point": "ns / (frequency x point)",
}
rows = []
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
        if b.get("error_occurred"):
            rows.append((b["name"], "error: " + b.get("error_message", ""), "", ""))
            continue
        for key, unit in what.items():
            if key in b:
                extra = []
                if "rate_Hz" in b:
                    extra.append("mean rate %.1f Hz" % b["rate_Hz"])
                if b.get("synapses"):
                    extra.append("%d synapses" % b["synapses"])
                if "r0_Hz" in b:
                    extra.append("r0 %.1f Hz" % b["r0_Hz"])
                rows.append((b["name"], "%.1f" % (b[key] * 1e9), unit, ", ".join(extra)))

print()
print("Single-threaded figures (one core of %s cores, %s MHz)" %
      (context.get("num_cpus", "?"), context.get("mhz_per_cpu", "?")))
w = max(len(r[0]) for r in rows) if rows else 10
print("%-*s  %10s  %-26s %s" % (w, "benchmark", "cost", "unit", "notes"))
for name, cost, unit, notes in rows:
    print("%-*s  %10s  %-26s %s" % (w, name, cost, unit, notes))
PY
