#!/usr/bin/env bash
# Builds the libFuzzer targets of the gateways in build-fuzz/ (clang++ with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each, starting
# from the corpus kept in fuzz/corpus/<target>/. The working corpus grows in
# build-fuzz/corpus/<target>/; an input that breaks a property is written to
# build-fuzz/artifacts/<target>/ and can be replayed by passing its path to
# the fuzzer binary. The kept corpus is only read, unless --update-corpus is
# given: then, after a clean run, fuzz/corpus/<target>/ is replaced by the
# smallest set of inputs, from it and the working corpus, that reaches every
# edge either reaches (libFuzzer's -merge=1, hit counts left aside, which
# keeps it to about a hundred small files per target).
#   bash scripts/fuzz.sh                     60 s per fuzzer, one after another
#   bash scripts/fuzz.sh 300                 300 s per fuzzer
#   bash scripts/fuzz.sh --time 300 --jobs 4 --memory 4096
#                                            300 s each, 4 at a time, 4096 MB each
#   bash scripts/fuzz.sh --runs 10000000     10^7 calls per fuzzer, 4 fuzzers at a time
#   bash scripts/fuzz.sh --update-corpus     also rewrite fuzz/corpus/ after a clean run
# Options: --time S (seconds per fuzzer), --runs N (calls per fuzzer instead
# of a time), --jobs J (fuzzers at a time; the cores used; 4 with --runs,
# else 1), --memory MB (libFuzzer's -rss_limit_mb per fuzzer, 2048),
# --update-corpus. Environment: EIF_FUZZ_STATS=1 prints how the calls ended,
# by identifier.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
build="$root/build-fuzz"
check_folders "$root" "$build"
ensure_packages cmake make g++ clang libgtest-dev
kept="$root/fuzz/corpus"
seconds=60
runs=""
jobs=""
memory=2048
update_corpus=0
usage() {
  echo "usage: $0 [seconds] [--time S | --runs N] [--jobs J] [--memory MB] [--update-corpus]" >&2
  exit 2
}
is_count() { case "$1" in ''|*[!0-9]*) return 1 ;; esac; }
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) is_count "${2:-}" || usage; runs=$2; shift 2 ;;
    --time) is_count "${2:-}" || usage; seconds=$2; shift 2 ;;
    --jobs) is_count "${2:-}" && [ "$2" -ge 1 ] || usage; jobs=$2; shift 2 ;;
    --memory) is_count "${2:-}" && [ "$2" -ge 1 ] || usage; memory=$2; shift 2 ;;
    --update-corpus) update_corpus=1; shift ;;
    *) is_count "$1" || usage; seconds=$1; shift ;;
  esac
done
if [ -z "$jobs" ]; then
  if [ -n "$runs" ]; then jobs=4; else jobs=1; fi
fi

if ! command -v clang++ > /dev/null; then
  echo "clang++ is needed (Debian: apt-get install clang)" >&2
  exit 2
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DEIF_FUZZ=ON -DEIF_OCTAVE=OFF > /dev/null || exit 2
cmake --build "$build" --target eif_fuzzers -j "$(nproc)" > /dev/null || exit 2

targets=(fuzz_eif_network fuzz_eif_rate fuzz_eif_response fuzz_eif_spectrum)
if [ -n "$runs" ]; then limit=(-runs="$runs"); what="$runs calls"; else limit=(-max_total_time="$seconds"); what="$seconds s"; fi

run_target() {
  local target=$1
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  # The working corpus comes first: new inputs go there, never into the kept one.
  local seeds=()
  [ -d "$kept/$target" ] && seeds=("$kept/$target")
  "$build/fuzz/$target" "$corpus" "${seeds[@]}" "${limit[@]}" -timeout=10 -rss_limit_mb="$memory" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 > "$build/$target.log" 2>&1
  echo $? > "$build/$target.status"
}

echo "== ${targets[*]}: $what each, $jobs at a time, $memory MB each" >&2
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
  run_target "$target" &
  running=$((running + 1))
done
wait

status=0
summary=""
for target in "${targets[@]}"; do
  rc=$(cat "$build/$target.status")
  executed=$(grep -o "stat::number_of_executed_units: [0-9]*" "$build/$target.log" | grep -o "[0-9]*$")
  grep -E "property violated|ERROR|SUMMARY" "$build/$target.log" | head -n 5 >&2
  if [ "$rc" -eq 0 ]; then
    summary+="$target: clean, ${executed:-?} calls"$'\n'
    [ "$update_corpus" -eq 1 ] || continue
    mkdir -p "$kept/$target"
    fresh="$build/corpus-kept/$target"
    rm -rf "$fresh" && mkdir -p "$fresh"
    if "$build/fuzz/$target" -merge=1 -use_counters=0 "$fresh" "$kept/$target" "$build/corpus/$target" \
         > "$build/$target.merge.log" 2>&1; then
      rm -rf "$kept/$target" && mv "$fresh" "$kept/$target"
    else
      summary+="$target: merging the corpus failed, see $build/$target.merge.log"$'\n'
    fi
  else
    summary+="$target: FAILED (exit $rc) after ${executed:-?} calls, see $build/$target.log and $build/artifacts/$target/"$'\n'
    status=1
  fi
done
echo
printf '%s' "$summary"
exit $status
