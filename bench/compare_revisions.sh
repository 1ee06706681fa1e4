#!/usr/bin/env bash
# Cost of the working tree against another revision, side by side in one run:
# builds one benchmark program of both with the same flags, runs the two in
# alternating rounds on one core, and prints for every benchmark and counter
# the ratio working tree / revision (median, min and max over the rounds).
# Both sides must have the benchmark under the same name.
#   bash bench/compare_revisions.sh REV [PROGRAM] [FILTER] [ROUNDS]
#   bash bench/compare_revisions.sh main bench_threshold 'Spectrum|Response' 15
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rev=${1:?a revision to compare with}
program=${2:-bench_threshold}
filter=${3:-.}
rounds=${4:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git -C "$root" archive "$rev" | tar -x -C "$work/src"
for side in "$work/src:$work/build" "$root:$root/build-bench"; do
  cmake -S "${side%%:*}" -B "${side#*:}" -DEIF_BENCH=ON -DEIF_OCTAVE=OFF > /dev/null
  cmake --build "${side#*:}" --target "$program" -j 6 > /dev/null
done

# One core, the same for both, if the machine lets us pin.
pin=()
if command -v taskset > /dev/null; then
  pin=(taskset -c "$(( $(nproc) - 1 ))")
fi
for ((r = 0; r < rounds; ++r)); do
  order=(new old)
  if ((r % 2)); then order=(old new); fi
  for side in "${order[@]}"; do
    bin="$root/build-bench/bench/$program"
    [[ $side == old ]] && bin="$work/build/bench/$program"
    "${pin[@]}" "$bin" --benchmark_filter="$filter" --benchmark_format=json > "$work/$side.$r.json"
  done
done

python3 - "$work" "$rounds" "$rev" <<'PY'
import json, statistics, sys
work, rounds, rev = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def counters(path):
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        for key, value in b.items():
            if key.startswith("sec_per"):
                out[(b["name"], key)] = value
    return out
ratios = {}
for r in range(rounds):
    new, old = counters(f"{work}/new.{r}.json"), counters(f"{work}/old.{r}.json")
    for key in new.keys() & old.keys():
        ratios.setdefault(key, []).append(new[key] / old[key])
print(f"working tree / {rev}, {rounds} alternating rounds (below 1: the working tree is faster)")
for (name, counter), v in sorted(ratios.items()):
    print(f"  {name:40s} {counter:20s} median {statistics.median(v):.3f}  min {min(v):.3f}  max {max(v):.3f}")
PY
