#!/usr/bin/env bash
# Builds the Octave package of the toolkit, eif-<version>.tar.gz, from the
# checkout: DESCRIPTION, INDEX, COPYING and NEWS, the functions and help
# texts in inst/, and in src/ the sources with a Makefile that builds the
# plug-ins with mkoctfile at pkg install. Then, in Octave:
#   pkg install eif-<version>.tar.gz
#   pkg load eif
#   bash scripts/package.sh [output folder]      (default: build/package/)
# The version is the one of the file VERSION.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
outdir=${1:-$root/build/package}
check_folders "$root" "$outdir"
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)

version=$(tr -d ' \t\r\n' < "$root/VERSION")
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "VERSION holds '$version', not major.minor.patch" >&2
  exit 1
fi
# The date of the last commit, so that one checkout always gives the same
# DESCRIPTION; outside a git checkout, the date it is built on.
date=$(git -C "$root" log -1 --format=%cs 2>/dev/null || date +%F)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkgdir="$stage/eif-$version"
mkdir -p "$pkgdir/inst" "$pkgdir/src/matlab" "$pkgdir/src/cmake"

sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$date/" "$root/package/DESCRIPTION.in" > "$pkgdir/DESCRIPTION"
cp "$root/package/INDEX" "$root/COPYING" "$root/NEWS" "$pkgdir/"

# inst/: every function and help text, the plug-in list and the version;
# the plug-ins' help files go to src/help/, from where the Makefile puts
# each beside its binary. build_mex stays out: a package has no sources
# beside its functions.
plugins=$(sed -n 's/^[ \t]*\([A-Za-z][A-Za-z0-9_]*\)[ \t].*/\1/p' "$root/matlab/eif_plugins.txt")
mkdir -p "$pkgdir/src/help"
for file in "$root"/matlab/*.m; do
  name=$(basename "$file" .m)
  if printf '%s\n' $plugins | grep -qx "$name"; then
    cp "$file" "$pkgdir/src/help/"
  elif [ "$name" != build_mex ]; then
    cp "$file" "$pkgdir/inst/"
  fi
done
cp "$root/matlab/eif_plugins.txt" "$root/VERSION" "$pkgdir/inst/"

# src/: the sources of the plug-ins in the checkout's layout, so that
# build_mex finds them one folder above its own.
(cd "$root" && find common network threshold gateway mex -type f \
   \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print) |
  while read -r file; do
    mkdir -p "$pkgdir/src/$(dirname "$file")"
    cp "$root/$file" "$pkgdir/src/$file"
  done
cp "$root/matlab/build_mex.m" "$root/matlab/eif_plugins.m" "$root/matlab/eif_plugins.txt" "$pkgdir/src/matlab/"
cp "$root/cmake/flags.txt" "$pkgdir/src/cmake/"
cp "$root/package/Makefile" "$pkgdir/src/"

tarball="$outdir/eif-$version.tar.gz"
tar --sort=name --mtime="$date 00:00Z" --owner=0 --group=0 --numeric-owner \
    -C "$stage" -czf "$tarball" "eif-$version"
echo "$tarball"
