#!/usr/bin/env bash
# Checks the libraries the programs of a release folder carry against the
# archive this machine's apt reads, and against the folder's notes.
#   runtimes_check.sh [DIR]   the release folder of this tree by default
set -uo pipefail
# shellcheck source=tests/checking.sh
source "$(dirname "$0")/checking.sh"
host=$(dpkg --print-architecture)
cd "${1:-$release_folder}" || exit 1

# Each program carries the C library and C++ runtime its package's
# Built-Using names, which the notes' table of libraries names too: none
# may be older than the newest the archive offers for its processor, as
# apt's lists last read them, or the release would ship without a fix (a
# security update). The archive may offer two of each: its own packages of
# the processor's architecture (libc6-dev:ARCH, libstdc++-N-dev:ARCH, N the
# major version of the gcc whose C++ runtime the program carries), of
# which only the version of this machine's own can be installed beside it
# (Multi-Arch: same), and the cross compiler's copies
# (libc6-dev-ARCH-cross, ...), built from a version of the library of
# their own (2.41-11cross1 is glibc 2.41-11). Every version apt lists that
# is newer than what the program carries is asked of the archive: one it
# gives fails the check; one it answers with 404 is not offered, and said
# so; any other failure to ask fails the check.
downloads=$work/downloads
mkdir "$downloads"
names=$(apt-cache pkgnames)
# upstream VERSION: the library's own version of a package's.
upstream() { echo "${1%cross*}"; }
# carried_version PACKAGE SOURCE VERSION: the version of the library in
# PACKAGE that a program carrying Debian's source package SOURCE at VERSION
# has, where apt lists that package built from it.
carried_version() {
  apt-cache show "$1" 2>/dev/null | awk -v s="$2" -v v="$3" '
    function record() {
      if (!found && source == s && (sv != "" ? sv : version) == v) {
        print version
        found = 1
      }
      version = source = sv = ""
    }
    /^Version: / { version = $2 }
    /^Source: / { source = $2; sv = substr($3, 2, length($3) - 2) }
    /^$/ { record() }
    END { record() }'
}
debian=$(cat /etc/debian_version)
grep -qF "The programs were built on Debian $debian (" "$notes" ||
  fail "the notes do not name Debian $debian, which this check runs on"
shopt -s nullglob
for deb_file in ostrand_*.deb; do
  a=$(dpkg-deb -f "$deb_file" Architecture) ||
    { fail "$deb_file: no Architecture"; continue; }
  carried=$(dpkg-deb -f "$deb_file" Built-Using | runtime_sources)
  gcc=$(awk '$1 ~ /^gcc-[0-9]+/ { sub(/^gcc-/, "", $1); print $1 + 0; exit }' \
    <<<"$carried")
  [ -n "$gcc" ] || { fail "$deb_file carries no C++ runtime of gcc's"; continue; }
  row="| $a |"
  for library in glibc "gcc-$gcc"; do
    if [ "$library" = glibc ]; then
      pattern="^libc6(\\.1)?-dev-$a-cross\$" native=libc6-dev
      source=$(awk '$1 == "glibc" || $1 ~ /^cross-toolchain-base/ { print; exit }' \
        <<<"$carried")
    else
      pattern="^libstdc\\+\\+-$gcc-dev-$a-cross\$" native=libstdc++-$gcc-dev
      source=$(awk -v g="gcc-$gcc" '$1 == g || index($1, g "-cross") == 1 { print; exit }' \
        <<<"$carried")
    fi
    cross=$(grep -m 1 -E "$pattern" <<<"$names") || cross=''
    read -r source_name source_version <<<"$source"
    if [ -z "$source_name" ]; then
      fail "$deb_file names no source package of $library in Built-Using"
      continue
    fi
    # What the program carries, as the library's own version.
    if [ "$source_name" = "$library" ]; then
      have=$source_version
    else
      have=$(carried_version "$cross" "$source_name" "$source_version")
      [ -n "$have" ] || {
        fail "$deb_file carries $source_name $source_version, which apt no" \
          "longer lists: rebuild it (make package ARCH=$a)"
        continue
      }
      have=$(upstream "$have")
    fi
    row+=" $library $have |"
    # What the archive offers: every version apt lists of either kind.
    beside=$(dpkg-query -Wf '${Version}' "$native:$host" 2>/dev/null) || beside=''
    offers='' listed_any=no
    for package in "$native:$a" ${cross:+"$cross"}; do
      listed=$(apt-cache show "$package" 2>/dev/null | sed -n 's/^Version: //p') ||
        listed=''
      while read -r offered; do
        [ -n "$offered" ] || continue
        listed_any=yes
        [ "$package" = "$cross" ] || [ "$a" = "$host" ] ||
          [ "$offered" = "$beside" ] || continue
        offers+="$(upstream "$offered") $package $offered"$'\n'
      done <<<"$listed"
    done
    [ $listed_any = yes ] || fail "$a: apt knows neither $native:$a nor a" \
      "cross copy of $library (tools/install-deps.sh release-check adds them)"
    while read -r newest package offered; do
      [ -n "$newest" ] || continue
      dpkg --compare-versions "$newest" gt "$have" || continue
      if answer=$(cd "$downloads" && apt-get download "$package=$offered" 2>&1); then
        fail "$deb_file carries $library $have, the archive offers $newest" \
          "($package $offered): upgrade it and rebuild (make package ARCH=$a)"
        break
      elif grep -q ' 404  Not Found' <<<"$answer"; then
        echo "$a: apt lists $package $offered, which the archive does not" \
          "give (404): not offered"
      else
        fail "$a: the archive could not be asked for $package $offered:" \
          "$(grep -m 1 '^E: ' <<<"$answer" || true)"
        break
      fi
    done <<<"$offers"
  done
  grep -qF "$row" "$notes" ||
    fail "the notes' table of libraries has no row $row"
done
checked "the libraries of release $version"
