#!/usr/bin/env bash
# Builds the libFuzzer targets of the gateways in build-fuzz/ (clang++ with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a
# bounded time. The corpus grows in build-fuzz/corpus/<target>/ from run to
# run; an input that breaks a property is written to
# build-fuzz/artifacts/<target>/ and can be replayed by passing its path to
# the fuzzer binary.
#   bash scripts/fuzz.sh            60 s per fuzzer
#   bash scripts/fuzz.sh 300        300 s per fuzzer
# Environment: EIF_FUZZ_STATS=1 prints how the calls ended, by identifier.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages cmake make g++ clang libgtest-dev
build="$root/build-fuzz"
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [seconds per fuzzer]" >&2; exit 2 ;;
esac

if ! command -v clang++ > /dev/null; then
  echo "clang++ is needed (Debian: apt-get install clang)" >&2
  exit 2
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DEIF_FUZZ=ON -DEIF_OCTAVE=OFF > /dev/null || exit 2
cmake --build "$build" --target eif_fuzzers -j "$(nproc)" > /dev/null || exit 2

status=0
summary=""
plugins=$(sed -n 's/^[[:space:]]*\([A-Za-z][A-Za-z0-9_]*\)[[:space:]].*/\1/p' "$root/matlab/eif_plugins.txt")
for plugin in $plugins; do
  target=fuzz_$plugin
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target for ${seconds} s" >&2
  "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 2> "$build/$target.log"
  rc=$?
  grep -E "stat::number_of_executed_units|property violated|ERROR|SUMMARY" "$build/$target.log" | head -n 5 >&2
  if [ "$rc" -eq 0 ]; then
    summary+="$target: clean"$'\n'
  else
    summary+="$target: FAILED (exit $rc), see $build/$target.log and $artifacts/"$'\n'
    status=1
  fi
done
echo
printf '%s' "$summary"
exit $status
