#!/usr/bin/env bash
# The toolkit's main job in one command: builds the Octave plug-ins, then runs
# the demo headless in Octave. It simulates an uncoupled EIF population and a
# balanced E/I network, holds the simulation against eif_rate, eif_spectrum
# and eif_response, prints a summary and writes a figure.
#   bash scripts/demo.sh [output folder]
# Like every script here it builds into the checkout (build/), wherever it is
# started from, and so is its default output folder, demo-output/ in the
# checkout; a folder given on the command line is taken, as usual, relative to
# the current folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
outdir=${1:-$root/demo-output}
check_folders "$root" "$root/build" "$outdir"
ensure_packages "${BUILD_PACKAGES[@]}"
outdir=$(mkdir -p "$outdir" && cd "$outdir" && pwd)

echo "building the plug-ins (build/octave/)..."
cmake -S "$root" -B "$root/build" -DEIF_OCTAVE=ON > /dev/null
cmake --build "$root/build" -j "$(build_jobs)" --target octave_plugins > /dev/null
# The same toolkit for Python, in .venv/ (scripts/python.sh).
bash "$root/scripts/python.sh"

# gnuplot warns about the degree sign under a locale without UTF-8 (a bare
# container, say); Debian always has C.UTF-8.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
  export LC_ALL=C.UTF-8
fi

# Octave 7 prints this on every exit after a MEX file was loaded; it is not an
# error of the demo (the exit code is unaffected), so it is not shown.
octave_exit_notice='error: ignoring const execution_exception& while preparing to exit'

# The folders reach Octave through the environment, so no path is spliced
# into the code it evaluates.
EIF_PLUGINS="$root/build/octave" EIF_EXAMPLES="$root/examples" EIF_OUTDIR="$outdir" \
  octave-cli --no-gui --norc --quiet --eval \
  'addpath(getenv("EIF_PLUGINS")); addpath(getenv("EIF_EXAMPLES")); eif_demo(getenv("EIF_OUTDIR"));' \
  2> >(grep -v -x "$octave_exit_notice" >&2)
