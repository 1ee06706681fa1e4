#!/usr/bin/env bash
# Builds the toolkit and runs every test: the C++ tests of both cores and of
# the gateways on the project's host layer, the plug-ins inside GNU Octave,
# the Python package (set up in .venv/ by scripts/python.sh) with pytest,
# the C++ tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and once more under ThreadSanitizer, for the runs on several threads.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
check_folders "$root" "$root/build" "$root/build-sanitize" "$root/build-tsan" "$root/.venv" "$root/build-python"
ensure_packages "${BUILD_PACKAGES[@]}" "${PYTHON_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(build_jobs)

echo "== build and test (plug-ins in Octave included): build/"
cmake -S "$root" -B "$root/build" -DEIF_OCTAVE=ON > /dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure

echo "== the Python package and its tests (against the plug-ins of build/): .venv/"
bash "$root/scripts/python.sh"
EIF_OCTAVE_DIR="$root/build/octave" "$root/.venv/bin/python" -m pytest -q -p no:cacheprovider "$root/tests/python"

echo "== sanitizer build and test: build-sanitize/"
cmake -S "$root" -B "$root/build-sanitize" -DEIF_SANITIZE=ON -DEIF_OCTAVE=OFF > /dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
ctest --test-dir "$root/build-sanitize" -j "$jobs" --output-on-failure

echo "== thread sanitizer build and test: build-tsan/"
cmake -S "$root" -B "$root/build-tsan" -DEIF_THREAD_SANITIZE=ON -DEIF_OCTAVE=OFF > /dev/null
cmake --build "$root/build-tsan" -j "$jobs"
# A race ends its test. ThreadSanitizer cannot map its shadow memory beside
# every randomized layout of newer kernels, so the tests run without one
# where setarch can turn it off.
norandom=()
if setarch "$(uname -m)" -R true 2> /dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "${norandom[@]}" \
  ctest --test-dir "$root/build-tsan" -j "$jobs" --output-on-failure
