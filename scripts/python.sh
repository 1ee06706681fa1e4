#!/usr/bin/env bash
# Sets up the Python package eif: a virtual environment in .venv/ of the
# checkout that sees Debian's own packages (NumPy, SciPy, matplotlib, pytest),
# with eif built from the checkout and installed into it, offline:
#   bash scripts/python.sh
#   .venv/bin/python -c "import eif"     # or: source .venv/bin/activate
# Debian's Python is externally managed, so nothing goes into it itself.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
venv=$root/.venv
check_folders "$root" "$venv" "$root/build-python"
ensure_packages "${PYTHON_PACKAGES[@]}"

# Debian's interpreter, whatever python3 comes first on the PATH: the
# packages above are installed for it alone.
if [ ! -x "$venv/bin/python" ]; then
  echo "making the virtual environment .venv/ (with Debian's packages)..."
  /usr/bin/python3 -m venv --system-site-packages "$venv"
fi
echo "building and installing the Python package eif into .venv/..."
# A fresh build every time: setuptools judges a build up to date by the
# times of files alone, which a checkout or a stash can leave older than
# the build they changed.
rm -rf "$root/build-python"
EIF_BUILD_JOBS=$(build_jobs) "$venv/bin/python" -m pip install --quiet --no-build-isolation --no-deps \
  --no-index --disable-pip-version-check "$root"
