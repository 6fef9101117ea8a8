#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks for what is
# named, and installs nothing when all is there: one dpkg-query answers for
# every package, and dpkg-checkbuilddeps for what debian/control builds
# with (the program and its tests, as the package build makes them). Only
# release asks the archive every time (below).
#   install-deps.sh [WHAT...]
#     program[:PRESET]   building the preset's program alone and running it
#                    (make, make run): its compiler, and Wine or qemu-user
#                    to run what it builds; g++'s by default
#     PRESET         building a preset and running its tests (make test
#                    PRESET=...): default, clang, asan, lto, fuzz, a Windows
#                    preset, an architecture of arch/
#     bench lint windows-downloads release release-check reproducible
#                    that make command; release also reads apt's lists
#                    again (apt-get update) and upgrades the C library and
#                    C++ runtime packages to the archive's newest, each time
#     package:ARCH   building and checking ARCH's Debian packages
#     all            every command (make deps, CI); the default
# Installing takes root; without it, the missing packages are named and the
# script fails.
set -euo pipefail
cd "${BASH_SOURCE[0]%/*}/.."
declare -A wanted=() runtime_packages=()
build_deps=no newest=no
host='' windows_presets='' arches='' shipped=''
need() { local package; for package; do wanted[$package]=1; done; }
# This machine's architecture, the Windows presets, every architecture
# and those that ship, asked once.
this_machine() {
  [ -n "$host" ] || host=$(dpkg --print-architecture)
  [ -n "$windows_presets" ] || windows_presets=$(tools/arch windows)
  [ -n "$arches" ] || arches=$(tools/arch list)
  [ -n "$shipped" ] || shipped=$(tools/arch shipped)
}
# The architectures the archive builds packages for, as apt's lists give
# them (each source's Release file names its own), asked once; apt's
# lists are read first where there are none yet.
archive_arches=''
archive_architectures() {
  local releases=() user
  [ -z "$archive_arches" ] || return 0
  shopt -s nullglob
  releases=(/var/lib/apt/lists/*Release)
  user=$(id -u)
  if [ ${#releases[@]} = 0 ] && [ "$user" = 0 ]; then
    apt-get update -qq
    releases=(/var/lib/apt/lists/*Release)
  fi
  shopt -u nullglob
  archive_arches=' '
  [ ${#releases[@]} = 0 ] ||
    archive_arches=" $(sed -n 's/^Architectures: //p' "${releases[@]}" | tr '\n' ' ')"
}

program() { need cmake ninja-build g++; }
tests() { program; need dpkg-dev; build_deps=yes; }
# A Windows preset's compiler: Debian's MinGW-w64 compiler of its triplet.
windows_compiler() {
  local arch cpu
  arch=$(tools/arch find windows_preset "$1")
  cpu=$(tools/arch fact "$arch" windows_triplet)
  cpu=${cpu%%-*}
  need "g++-mingw-w64-${cpu//_/-}-posix"
}
# Wine to run what a Windows preset builds: for another processor (32-bit
# x86 on a 64-bit machine), that Debian architecture's half of Wine, and
# its loader under qemu-user where the kernel runs no code of that width.
# windows PRESET program|tests
windows() {
  local arch
  arch=$(tools/arch find windows_preset "$1")
  this_machine
  windows_compiler "$1"
  need wine wine64
  [ "$arch" = "$host" ] || need "wine32:$arch" "wine32-preloader:$arch" qemu-user
  [ "$2" = tests ] || return 0
  # Its tests make the zip and the installer, and unpack the zip.
  need googletest unzip
  downloads
}
# The major version of the archive's compiler (g++'s candidate, whose
# cross compilers are of the same version), asked once.
gcc_major=''
archive_gcc() {
  local version
  [ -z "$gcc_major" ] || return 0
  version=$(apt-cache show --no-all-versions g++ 2>/dev/null |
    sed -n 's/^Version: //p')
  version=${version#*:}
  gcc_major=${version%%.*}
  [[ $gcc_major =~ ^[0-9]+$ ]] || {
    echo "install-deps: apt knows no g++ to read the compiler's version of" >&2
    exit 1
  }
}
# Where the archive builds packages for the processor, its C library, C++
# runtime and compiler runtime of that architecture, which its cross
# builds link (cmake/arch.cmake): those of the archive's compiler. Of any
# other processor (a port) the cross compiler's own copies are linked,
# which come with it.
runtimes() {
  archive_architectures
  [[ $archive_arches != *" $1 "* ]] || {
    archive_gcc
    runtime_packages[$1]="libc6-dev:$1 libstdc++-$gcc_major-dev:$1 libgcc-$gcc_major-dev:$1"
  }
}
cross_compiler() {
  local gnu_type
  gnu_type=$(tools/arch fact "$1" gnu_type)
  need "g++-${gnu_type//_/-}"
  runtimes "$1"
}
compilers() {
  local name
  this_machine
  for name in $windows_presets; do windows_compiler "$name"; done
  for name in $arches; do [ "$name" = "$host" ] || cross_compiler "$name"; done
  need googletest
}
# preset PRESET [program|tests]: the program alone, or with its tests (the
# default).
preset() {
  local what=${2:-tests}
  "$what"
  case $1 in
  default | lto) ;;
  clang | asan | fuzz) need clang libclang-rt-dev ;;
  *)
    this_machine
    if [[ $'\n'$windows_presets$'\n' = *$'\n'$1$'\n'* ]]; then
      windows "$1" "$what"
    elif [ "$1" = "$host" ]; then
      :
    elif [[ $'\n'$arches$'\n' = *$'\n'$1$'\n'* ]]; then
      cross_compiler "$1"
      need qemu-user
      [ "$what" = program ] || need googletest
    else
      echo "install-deps: no preset $1" >&2
      exit 2
    fi
    ;;
  esac
}
bench() { preset default; need valgrind strace time libbenchmark-dev; }
# The lint configures clang's build, the Windows ones and every cross one.
lint() {
  preset clang
  compilers
  need git clang-tidy clang-format cppcheck shellcheck reuse
}
# What makes the Windows zip and installer from a build: wixl (with
# msitools' msibuild and msiinfo), which dates its package by the clock
# (faketime dates it the release) and whose GUIDs are derived with
# uuidgen; osslsigncode, which signs them given a key (the tests sign them
# with a throwaway certificate that openssl makes).
downloads() {
  need zip groff-base dpkg-dev wixl msitools faketime uuid-runtime \
    osslsigncode openssl
}
windows-downloads() {
  local name
  this_machine
  for name in $windows_presets; do windows_compiler "$name"; done
  downloads
}
package() {
  tests
  this_machine
  # git lists the files of the source package's copy of the tree.
  need git debhelper lintian autopkgtest gdb-multiarch blhc
  [ "$1" = "$host" ] || { cross_compiler "$1"; need qemu-user; }
}
# The check of a release runs each Linux archive in an empty root, under a
# statically linked qemu-user, and unpacks the zips; it signs a copy with
# gpg and makes its apt repository with apt-ftparchive, as the release does;
# it asks apt whether the archive has newer runtimes than the programs
# carry, which it knows of an architecture once added with them; it reads
# the manifests of winget (YAML, through Python's parser) and Scoop (JSON,
# with jq, which writes them too) and the installers' product codes
# (msiinfo), and checks the Windows files' signatures (osslsigncode).
release-check() {
  local name
  need dpkg-dev qemu-user-static unzip gnupg apt-utils reuse python3-yaml jq \
    msitools osslsigncode openssl
  this_machine
  for name in $shipped; do
    [ "$name" = "$host" ] || runtimes "$name"
  done
}
release() {
  local name
  this_machine
  for name in $shipped; do package "$name"; done
  windows-downloads
  release-check
}
reproducible() { release; need reprotest diffoscope-minimal; }
all() {
  local name
  this_machine
  for name in default clang $windows_presets $arches; do
    preset "$name"
  done
  bench
  lint
  reproducible
}

[ $# -gt 0 ] || set -- all
for what in "$@"; do
  case $what in
  program | bench | lint | windows-downloads | release-check | reproducible | all)
    "$what"
    ;;
  release)
    release
    newest=yes
    ;;
  package:*) package "${what#package:}" ;;
  program:*) preset "${what#program:}" program ;;
  *) preset "$what" ;;
  esac
done

declare -A installed=()
while read -r package arch status; do
  if [ "$status" = ii ]; then installed[$package]=1 installed[$package:$arch]=1; fi
done < <(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Abbrev}\n' \
  "${!wanted[@]}" ${runtime_packages[@]+${runtime_packages[@]}} 2>/dev/null || true)
missing=()
for package in "${!wanted[@]}"; do
  [ -n "${installed[$package]-}" ] || missing+=("$package")
done
# A processor's multiarch runtimes are installed on their own: the archive
# may be unable to give them at this machine's C library's version (a
# Multi-Arch: same package is installed at one version for every
# architecture), when its security updates are not built, or not yet
# mirrored, for that processor. Its programs then link the cross
# compiler's copies (cmake/arch.cmake), and this is said. What apt said
# is kept in build/runtimes/ARCH until apt's lists are read again.
declare -A runtimes_missing=()
for arch in "${!runtime_packages[@]}"; do
  read -ra packages <<<"${runtime_packages[$arch]}"
  for package in "${packages[@]}"; do
    [ -n "${installed[$package]-}" ] || runtimes_missing[$arch]=1
  done
  if [ -n "${runtimes_missing[$arch]-}" ] &&
    [[ build/runtimes/$arch -nt /var/lib/apt/lists ]]; then
    unset "runtimes_missing[$arch]"
  fi
done
# runtimes_unavailable: installs the runtimes still missing, each
# processor's alone, and says which the archive could not give.
runtimes_unavailable() {
  local arch packages
  for arch in "${!runtimes_missing[@]}"; do
    read -ra packages <<<"${runtime_packages[$arch]}"
    mkdir -p build/runtimes
    if apt-get install -y -qq "${packages[@]}" >"build/runtimes/$arch" 2>&1; then
      rm "build/runtimes/$arch"
    else
      echo "install-deps: apt could not install ${packages[*]}" \
        "(build/runtimes/$arch says why): $arch's programs link the cross" \
        "compiler's copies" >&2
    fi
  done
}
# What debian/control builds with, as dpkg-checkbuilddeps last found it
# there: a mark in build/ newer than debian/control and than the last
# package installed or removed.
met=build/build-deps-met
if [ $build_deps = no ]; then
  :
elif [[ $met -nt debian/control && $met -nt /var/lib/dpkg/status ]]; then
  build_deps=no
elif dpkg-checkbuilddeps >/dev/null 2>&1; then
  build_deps=no
  mkdir -p build && touch "$met"
fi
# A release is built with the archive's newest C library and C++ runtime
# (tests/release_test.sh fails one without): apt's lists read again, and
# every runtime package installed upgraded where the archive has a newer one.
uid=$(id -u)
# apt installs nothing while an install that was stopped part-way is
# unfinished (dpkg was interrupted): that one is finished first.
finish_interrupted() {
  DEBIAN_FRONTEND=noninteractive dpkg --configure -a >/dev/null
}
if [ $newest = yes ] && [ "$uid" = 0 ]; then
  finish_interrupted
  apt-get update -qq
  # dpkg-query fails when a pattern matches no package: no such runtime
  # then.
  runtimes=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Architecture}\n' \
    'libc6-dev*' 'libstdc++-*-dev*' 'libgcc-*-dev*' 2>/dev/null) || true
  runtimes=$(awk '$1 == "ii" { print $2 ($3 == "all" ? "" : ":" $3) }' \
    <<<"$runtimes")
  mapfile -t installed_runtimes <<<"$runtimes"
  [ -z "$runtimes" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --only-upgrade "${installed_runtimes[@]}" >/dev/null
fi
[ ${#missing[@]} -gt 0 ] || [ $build_deps = yes ] ||
  [ ${#runtimes_missing[@]} -gt 0 ] || exit 0
if [ ${#missing[@]} -gt 0 ]; then
  sorted=$(printf '%s\n' "${missing[@]}" | sort)
  mapfile -t missing <<<"$sorted"
fi
what=${missing[*]}
[ $build_deps = no ] || what="$what and what debian/control builds with"
runtimes_wanted=''
for arch in "${!runtimes_missing[@]}"; do
  runtimes_wanted="$runtimes_wanted ${runtime_packages[$arch]}"
done
what="${what# }$runtimes_wanted"
what=${what# }
# Without root, a processor's runtimes that are not installed are no
# reason to stop: its programs link the cross compiler's copies.
if [ "$uid" != 0 ] && [ ${#missing[@]} = 0 ] && [ $build_deps = no ]; then
  echo "not installed:$runtimes_wanted: the cross compilers' copies are" \
    "linked (as root, $0 ${*:-all} tries the archive's)" >&2
  exit 0
fi
if [ "$uid" != 0 ]; then
  echo "missing: $what; install as root with: sudo $0 ${*:-all}" >&2
  exit 1
fi
echo "installing: $what"
# Packages of another architecture (Wine's other half, a processor's
# runtimes) need it added.
foreign=$(dpkg --print-foreign-architectures)
native=$(dpkg --print-architecture)
architectures=("${!runtimes_missing[@]}")
for package in "${missing[@]}"; do
  [[ $package != *:* ]] || architectures+=("${package#*:}")
done
for arch in "${architectures[@]}"; do
  grep -qxF "$arch" <<<"$foreign" || [ "$arch" = "$native" ] ||
    dpkg --add-architecture "$arch"
  foreign+=$'\n'$arch
done
finish_interrupted
apt-get update -qq
export DEBIAN_FRONTEND=noninteractive
if [ $build_deps = yes ]; then
  apt-get build-dep -y -qq "$PWD" >/dev/null
fi
# What the archive has no candidate of (a compiler a suite dropped) is
# named and left out; the rest is installed, and the command fails after
# the install unless it is every command's (make deps), which installs what
# there is.
lacking=''
if [ ${#missing[@]} -gt 0 ]; then
  policy=$(apt-cache policy "${missing[@]}" 2>/dev/null)
  lacking=$(awk '/^[^ ]/ { package = $1; sub(/:$/, "", package) }
    /^  Candidate: \(none\)$/ { print package }' <<<"$policy")
  for package in "${missing[@]}"; do
    grep -q "^${package%%:*}:" <<<"$policy" || lacking+=$'\n'$package
  done
  lacking=$(sed '/^$/d' <<<"$lacking")
  available=()
  for package in "${missing[@]}"; do
    grep -qxF "$package" <<<"$lacking" || available+=("$package")
  done
  missing=(${available[@]+"${available[@]}"})
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
runtimes_unavailable
if [ -n "$lacking" ]; then
  echo "install-deps: the archive has no ${lacking//$'\n'/ }" >&2
  [ "${*:-all}" = all ] || exit 1
fi
