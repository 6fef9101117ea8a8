#!/usr/bin/env bash
# Builds the Debian packages of the architectures named and the zips of the
# Windows presets twice with reprotest (Debian's tool for this), from a
# clone of this repository's HEAD, the second build varied the ways
# reprotest varies one (its folder, the clock, time zone, locale, umask,
# environment, user's home, number of processors, host and domain name,
# kernel version, the order a folder lists its files in), and compares
# every file they make byte for byte: the .deb files, the .dsc and source
# tarball, the zips. The .buildinfo and .changes files record the date and
# the folder of their build by design and are left out. Where two files
# differ, diffoscope shows how.
#   reproducible.sh ARCH... [-- WINDOWS_PRESET...]
#     each ARCH a folder of arch/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arches=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  arches+=("$1")
  shift
done
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/ostrand"

build="DEB_BUILD_OPTIONS=nocheck tools/packages.sh --no-check ${arches[*]}"
for preset in "$@"; do
  build+=" && tools/windows-zip.sh $preset"
done
# Varied: all reprotest can vary as root on this machine, but for the user
# and group, which would need a second account. The time is varied by its
# time zone, not moved with faketime: a build that ran a year ahead would
# find its own files from the future.
reprotest --vary=-user_group --min-cpus=1 \
  --store-dir="$work/artefacts" -s "$work/ostrand" "$build" \
  'build/packages/*.deb build/packages/*.dsc build/packages/*.tar.* build/*/*.zip' \
  -- null
