#!/usr/bin/env bash
# Prints the bill of materials of the release folder it runs in, in SPDX 2.3
# (tag-value), once every other artefact is there: one root, the release,
# which contains each artefact of the folder with its checksum; the source
# package's files, each with its licence and copyright, as reuse finds them
# in its tarball unpacked; each program's Debian packages, archive, zip or
# installer, generated from the source and containing the runtime libraries
# linked in: the Debian source packages its .deb's Built-Using field names,
# and for Windows those debian/built-using finds for the MinGW-w64
# compiler. Every Debian package has a package URL, so that a scanner finds
# the C library at its version whichever package carried it. Dated the
# release, with a fixed namespace: the same for the same artefacts.
#   spdx.sh
set -euo pipefail
export LC_ALL=C # the packages' order, whatever the builder's locale
root=$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
arch() { "$root/tools/arch" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The libraries a Windows program links statically: those of MinGW-w64's
# GCC, and MinGW-w64's own.
mingw_gcc_libraries="libstdc++.a libgcc.a libgcc_eh.a libssp.a libssp_nonshared.a"
mingw_libraries="libmingw32.a libmingwex.a libmsvcrt.a libwinpthread.a"
created=$(date -u -d "@$released" +%Y-%m-%dT%H:%M:%SZ)
built=$(built_on)
supplier="Organization: $(dpkg-parsechangelog -l "$root/debian/changelog" \
  -SMaintainer | sed 's/<\(.*\)>/(\1)/')"

# (reuse warns that the unpacked tarball is no git repository.)
tar -xf "${source_files[1]}" -C "$work"
reuse --root "$work/ostrand-$version" spdx >"$work/source.spdx" \
  2>"$work/reuse.log" || { cat "$work/reuse.log" >&2; exit 1; }

# purl NAME VERSION ARCH [VENDOR]: a Debian package's URL (arch=source for
# a source package), the version percent-encoded; Debian's unless VENDOR
# names another.
purl() {
  local encoded=${2//\%/%25}
  encoded=${encoded//+/%2B} encoded=${encoded//:/%3A}
  echo "ExternalRef: PACKAGE-MANAGER purl" \
    "pkg:deb/${4:-debian}/$1@$encoded?arch=$3"
}
# package ID NAME VERSION SUPPLIER LOCATION FILE LICENCE COMMENT: a package,
# of a file of the release where FILE is not empty.
package() {
  local checksum=''
  [ -z "$6" ] || checksum=$(sha256sum "$6")
  cat <<EOF

PackageName: $2
SPDXID: $1
PackageVersion: $3
${6:+PackageFileName: $6
}PackageSupplier: $4
PackageDownloadLocation: $5
FilesAnalyzed: false
${6:+PackageChecksum: SHA256: ${checksum%% *}
}PackageLicenseConcluded: NOASSERTION
PackageLicenseDeclared: $7
PackageCopyrightText: NOASSERTION
PackageComment: <text>$8</text>
EOF
}
# artefact FILE COMMENT [LICENCE]: a file of the release, which the release
# contains.
artefact() {
  local id name=${1%%_*}
  id=$(spdx_id "$1")
  name=${name%%-[0-9]*} # the file's name up to its version
  package "$id" "$name" "$version" "$supplier" "$download/$1" "$1" \
    "${3:-MIT}" "$2"
  echo "Relationship: SPDXRef-release CONTAINS $id"
}

# The runtime packages: Debian's source package of each library linked in,
# once, its licence as the package's copyright file states it. A cross
# compiler's C library and C++ runtime are built by a package of their own
# (cross-toolchain-base, gcc-N-cross): the entry names the library's own
# source package at the version it was built from, and the binary package
# that carries it (runtime_library).
declare -A listed=()
# runtime ARTEFACT ARCH SOURCE VERSION
runtime() {
  local name version carrier carried library licence libraries rid id
  library=$(runtime_library "$2" "$3" "$4") || exit 1
  read -r name version carrier carried <<<"$library"
  case $name in
  glibc) licence=LGPL-2.1-or-later libraries="the C library (libc.a)" ;;
  gcc-mingw-w64)
    licence="GPL-3.0-or-later WITH GCC-exception-3.1"
    libraries="the C++ runtime, the compiler's runtime and its stack protector
(${mingw_gcc_libraries// /, })"
    ;;
  gcc-*)
    licence="GPL-3.0-or-later WITH GCC-exception-3.1"
    libraries="the C++ runtime and the compiler's runtime (libstdc++.a,
libgcc.a, libgcc_eh.a)"
    ;;
  mingw-w64)
    licence="ZPL-2.1 AND MIT AND BSD-3-Clause AND ISC AND LicenseRef-mingw-w64-other"
    libraries="MinGW-w64's C runtime and threads (${mingw_libraries// /, })"
    ;;
  *) licence=NOASSERTION libraries="a runtime library" ;;
  esac
  rid=$(spdx_id "debian-$name-$version${carrier:+-$carrier}")
  if [ -z "${listed[$rid]-}" ]; then
    listed[$rid]=1
    package "$rid" "$name" "$version" "Organization: Debian" \
      "https://snapshot.debian.org/package/$3/${4//+/%2B}/" "" \
      "$licence" "$libraries, from Debian's source package $3 $4${carrier:+,
in its package $carrier $carried}"
    purl "$name" "$version" source
    [ -z "$carrier" ] || purl "$carrier" "$carried" all
  fi >>"$work/runtimes"
  id=$(spdx_id "$1")
  echo "Relationship: $id CONTAINS $rid"
}

{
  sed "s/^SPDXVersion: .*/SPDXVersion: SPDX-2.3/
       s/^Created: .*/Created: $created/
       s|^DocumentNamespace: .*|DocumentNamespace: $download/$spdx|
       s/^DocumentName: .*/DocumentName: ostrand-$version/
       /^Creator: Person: /d
       s/^Creator: Organization: .*/Creator: $supplier/
       /^Relationship: SPDXRef-DOCUMENT describes /Id" "$work/source.spdx"
  echo "Relationship: SPDXRef-DOCUMENT DESCRIBES SPDXRef-release"
  package SPDXRef-release ostrand "$version" "$supplier" "$download/" "" MIT \
    "the release: every file of ostrand-$version, its programs built on
$built"

  source_id=$(spdx_id "${source_files[1]}")
  verification=$(sed -n 's/^FileChecksum: SHA1: //p' "$work/source.spdx" |
    LC_ALL=C sort | tr -d '\n' | sha1sum | cut -d' ' -f1)
  artefact "${source_files[0]}" "the source package's description"
  artefact "${source_files[1]}" "the source package's files: those above" |
    sed "s/^FilesAnalyzed: false/FilesAnalyzed: true\\
PackageVerificationCode: $verification/"
  sed -n "s/^SPDXID: \(SPDXRef-[0-9a-f]*\)$/Relationship: $source_id CONTAINS \1/p" \
    "$work/source.spdx"

  arches=$(arch list)
  for a in $arches; do
    deb=$(deb "$a")
    [ -f "$deb" ] || continue
    name=$(arch fact "$a" linux_name)
    debug=$(dbgsym "$a")
    archive=$(linux_folder "$a").tar.xz
    dpkg-deb -f "$deb" Built-Using | runtime_sources >"$work/linux-$a"
    for file in "$deb" "$debug" "$archive"; do
      [ -f "$file" ] || continue
      what="the program for $a ($name), linked statically"
      [[ $file != *-dbgsym_* ]] || what="the debug symbols of the $a program"
      artefact "$file" "$what"
      [[ $file != *.deb ]] || purl "${file%%_*}" "$version" "$a" ostrand
      id=$(spdx_id "$file")
      echo "Relationship: $id GENERATED_FROM $source_id"
      [[ $file = *-dbgsym_* ]] || while read -r source source_version; do
        runtime "$file" "$a" "$source" "$source_version"
      done <"$work/linux-$a"
    done
  done
  presets=$(arch windows)
  for preset in $presets; do
    a=$(arch find windows_preset "$preset")
    triplet=$(arch fact "$a" windows_triplet)
    read -ra libraries <<<"$mingw_gcc_libraries $mingw_libraries"
    "$root/debian/built-using" "$triplet-g++-posix" "${libraries[@]}" |
      runtime_sources >"$work/windows-$preset"
    folder=$(windows_folder "$preset")
    for file in "$folder".*; do
      what="the program for Windows on $(arch fact "$a" windows_name),
linked statically"
      [[ $file != *.msi ]] || what="the installer of $what"
      artefact "$file" "$what"
      id=$(spdx_id "$file")
      echo "Relationship: $id GENERATED_FROM $source_id"
      while read -r source source_version; do
        runtime "$file" "$preset" "$source" "$source_version"
      done <"$work/windows-$preset"
    done
  done
  cat "$work/runtimes"
  cat <<EOF

LicenseID: LicenseRef-mingw-w64-other
ExtractedText: <text>The other terms that Debian's copyright file of
mingw-w64 states for parts of its runtime: public domain, and the notices it
calls Lucent, David-Gay, Permissive-Sun, Keith-Marshall, BSD-2-clause-NetBSD
and BSD-3-clause-Lockless. The THIRD-PARTY.txt of each Windows download holds
that file whole.</text>
LicenseName: MinGW-w64 runtime, other notices
EOF
}
