#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks for what is
# named, and does nothing when all is there: one dpkg-query answers for
# every package, and dpkg-checkbuilddeps for what debian/control builds
# with (the program and its tests, as the package build makes them).
#   install-deps.sh [WHAT...]
#     program        building the program alone (make, make run)
#     PRESET         building a preset and running its tests (make test
#                    PRESET=...): default, clang, asan, lto, fuzz, a Windows
#                    preset, an architecture of arch/
#     bench lint zip release release-check reproducible
#                    that make command; release also upgrades the C library
#                    and C++ runtime packages to the archive's newest
#     package:ARCH   building and checking ARCH's Debian packages
#     all            every command (make deps, CI); the default
# Installing takes root; without it, the missing packages are named and the
# script fails.
set -euo pipefail
cd "${BASH_SOURCE[0]%/*}/.."
declare -A wanted=()
build_deps=no newest=no
host='' windows_presets='' arches='' multiarch=''
need() { local package; for package; do wanted[$package]=1; done; }
# This machine's architecture, the Windows presets, every architecture and
# those whose cross builds link the archive's multiarch runtimes, asked
# once.
this_machine() {
  [ -n "$host" ] || host=$(dpkg --print-architecture)
  [ -n "$windows_presets" ] || windows_presets=$(tools/arch windows)
  [ -n "$arches" ] || arches=$(tools/arch list)
  [ -n "$multiarch" ] || multiarch=$(tools/arch find runtime multiarch)
}

program() { need cmake ninja-build g++; }
tests() { program; need dpkg-dev; build_deps=yes; }
# A Windows preset's compiler: Debian's MinGW-w64 compiler of its triplet.
windows_compiler() {
  local cpu
  cpu=$(tools/arch fact "$(tools/arch find windows_preset "$1")" windows_triplet)
  cpu=${cpu%%-*}
  need "g++-mingw-w64-${cpu//_/-}-posix" googletest
}
# Wine to run what a Windows preset builds: for another processor (32-bit
# x86 on a 64-bit machine), that Debian architecture's half of Wine, and
# its loader under qemu-user where the kernel runs no code of that width.
windows() {
  local arch
  arch=$(tools/arch find windows_preset "$1")
  this_machine
  windows_compiler "$1"
  need wine wine64
  [ "$arch" = "$host" ] || need "wine32:$arch" "wine32-preloader:$arch" qemu-user
  # Its tests make the zip and the installer, and unpack the zip.
  downloads
  need unzip
}
# Where the processor's folder says runtime=multiarch, the archive's C
# library, C++ runtime and compiler runtime of that architecture, which its
# cross builds link (cmake/arch.cmake): those of GCC 12, Debian 12's
# compiler, whose cross compilers are of the same version.
runtimes() {
  this_machine
  [[ $'\n'$multiarch$'\n' != *$'\n'$1$'\n'* ]] ||
    need "libc6-dev:$1" "libstdc++-12-dev:$1" "libgcc-12-dev:$1"
}
cross_compiler() {
  local gnu_type
  gnu_type=$(tools/arch fact "$1" gnu_type)
  need "g++-${gnu_type//_/-}" googletest
  runtimes "$1"
}
compilers() {
  local name
  for name in $(tools/arch windows); do windows_compiler "$name"; done
  for name in $(tools/arch cross); do cross_compiler "$name"; done
}
preset() {
  tests
  case $1 in
  default | lto) ;;
  clang | asan | fuzz) need clang libclang-rt-dev ;;
  *)
    this_machine
    if [[ $'\n'$windows_presets$'\n' = *$'\n'$1$'\n'* ]]; then
      windows "$1"
    elif [ "$1" = "$host" ]; then
      :
    elif [[ $'\n'$arches$'\n' = *$'\n'$1$'\n'* ]]; then
      cross_compiler "$1"
      need qemu-user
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
  need clang-tidy clang-format cppcheck shellcheck reuse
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
zip() {
  local name
  for name in $(tools/arch windows); do windows_compiler "$name"; done
  downloads
}
package() {
  tests
  this_machine
  need debhelper lintian autopkgtest gdb-multiarch blhc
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
  for name in $(tools/arch shipped); do
    [ "$name" = "$host" ] || runtimes "$name"
  done
}
release() {
  local name
  for name in $(tools/arch shipped); do package "$name"; done
  zip
  release-check
}
reproducible() { release; need reprotest diffoscope-minimal; }
all() {
  local name
  for name in default clang $(tools/arch windows) $(tools/arch list); do
    preset "$name"
  done
  bench
  lint
  reproducible
}

[ $# -gt 0 ] || set -- all
for what in "$@"; do
  case $what in
  program | bench | lint | zip | release-check | reproducible | all)
    "$what"
    ;;
  release)
    release
    newest=yes
    ;;
  package:*) package "${what#package:}" ;;
  *) preset "$what" ;;
  esac
done

declare -A installed=()
while read -r package arch status; do
  if [ "$status" = ii ]; then installed[$package]=1 installed[$package:$arch]=1; fi
done < <(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Abbrev}\n' \
  "${!wanted[@]}" 2>/dev/null || true)
missing=()
for package in "${!wanted[@]}"; do
  [ -n "${installed[$package]-}" ] || missing+=("$package")
done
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
if [ $newest = yes ] && [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  mapfile -t installed_runtimes < <(dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Architecture}\n' \
    'libc6-dev*' 'libstdc++-*-dev*' 'libgcc-*-dev*' 2>/dev/null |
    awk '$1 == "ii" { print $2 ($3 == "all" ? "" : ":" $3) }')
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --only-upgrade \
    "${installed_runtimes[@]}" >/dev/null
fi
[ ${#missing[@]} -gt 0 ] || [ $build_deps = yes ] || exit 0
[ ${#missing[@]} = 0 ] || mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort)
what="${missing[*]}$([ $build_deps = no ] || echo " and what debian/control builds with")"
if [ "$(id -u)" != 0 ]; then
  echo "missing: $what; install as root with: sudo $0 ${*:-all}" >&2
  exit 1
fi
echo "installing: $what"
# Packages of another architecture (Wine's other half, a processor's
# runtimes) need it added.
for package in "${missing[@]}"; do
  [[ $package != *:* ]] ||
    dpkg --print-foreign-architectures | grep -qxF "${package#*:}" ||
    dpkg --add-architecture "${package#*:}"
done
apt-get update -qq
export DEBIAN_FRONTEND=noninteractive
if [ $build_deps = yes ]; then
  apt-get build-dep -y -qq "$PWD" >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
