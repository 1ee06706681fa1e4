# Sourced by the other scripts: makes sure the Debian packages a script needs
# are installed, and that the folders it writes belong to whoever runs it.
#
# Install the packages as root and run the scripts as yourself. Run as root,
# a script installs what is missing (after apt-get update); run as any other
# user, it names what is missing, says how to install it, and stops. A run as
# root inside a clone that belongs to someone else leaves root-owned folders
# there, so the script says so; it never changes an owner itself.

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$pkg"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing:" $missing >&2
    echo "Install them as root, then run this script again as yourself:" >&2
    echo "  su -c 'apt-get update && apt-get install --no-install-recommends" $missing"'" >&2
    echo "or, where sudo is set up:" >&2
    echo "  sudo apt-get update && sudo apt-get install --no-install-recommends" $missing >&2
    exit 1
  fi
  echo "Installing:" $missing
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# check_folders ROOT DIR...: the folders a script is about to write.
# As root in a clone owned by another user: a warning that what it makes will
# belong to root. As anyone else: stop with the remedy if one of them exists
# and cannot be written (left behind by an earlier run as root, say).
check_folders() {
  local root=$1 dir owner blocked
  shift
  if [ "$(id -u)" -eq 0 ]; then
    if [ "$(stat -c %u "$root")" -ne 0 ]; then
      owner=$(stat -c %U "$root")
      echo "Note: running as root in a clone that belongs to $owner." >&2
      echo "What this run writes will belong to root, and $owner's own runs will then" >&2
      echo "fail to write it: $*" >&2
      echo "Better: install the packages as root, then run the scripts as $owner." >&2
      echo "To give the folders back afterwards: chown -R $owner: $*" >&2
    fi
    return 0
  fi
  for dir in "$@"; do
    [ -e "$dir" ] || continue
    blocked=$(find "$dir" ! -writable -print -quit 2>/dev/null)
    if [ -n "$blocked" ]; then
      echo "$blocked cannot be written by $(id -un): it belongs to $(stat -c %U "$blocked")," >&2
      echo "perhaps from an earlier run as root. Give the folder back, then run again:" >&2
      echo "  su -c 'chown -R $(id -un): $dir'" >&2
      exit 1
    fi
  done
}

# Packages that building the plug-ins and the tests need. The demo, one of the
# Octave tests, draws its figure headless through gnuplot; Octave's text
# renderer needs a font and its PNG output Ghostscript. Octave only recommends
# or suggests these, and recommends are not installed here.
BUILD_PACKAGES=(cmake make g++ libgtest-dev octave liboctave-dev gnuplot-nox fonts-freefont-otf ghostscript octave-parallel)

# Packages of the Python package eif (scripts/python.sh) and its tests: Debian's
# Python with NumPy, SciPy and matplotlib, pybind11 and the compiler's Python
# headers to build it, venv and pip to install it, pytest. Dask is optional
# (eif.sweep takes its executor where it is installed).
PYTHON_PACKAGES=(python3 python3-dev python3-venv python3-pip python3-setuptools python3-numpy python3-scipy
                 python3-matplotlib python3-pytest python3-pybind11 pybind11-dev g++)

# Packages only the tests need: the header the fuzz harnesses decode their
# bytes with, so that the Python tests replay the fuzz corpus through the
# binding, and Dask's distributed scheduler, so that they run a sweep on its
# executor (without either, that test reports itself skipped).
TEST_PACKAGES=(libclang-rt-14-dev python3-distributed)

build_jobs() {
  nproc 2>/dev/null || echo 2
}
