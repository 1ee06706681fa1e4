# Sourced by the other scripts: makes sure the Debian packages a script needs
# are installed. As root the missing ones are installed (after apt-get update);
# as any other user they are named and the script stops.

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
    echo "Install them (sudo apt-get install" $missing") or run this script as root." >&2
    exit 1
  fi
  echo "Installing:" $missing
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# Packages that building the plug-ins and the tests need. The demo, one of the
# Octave tests, draws its figure headless through gnuplot; Octave's text
# renderer needs a font and its PNG output Ghostscript. Octave only recommends
# or suggests these, and recommends are not installed here.
BUILD_PACKAGES=(cmake make g++ libgtest-dev octave liboctave-dev gnuplot-nox fonts-freefont-otf ghostscript octave-parallel)

build_jobs() {
  nproc 2>/dev/null || echo 2
}
