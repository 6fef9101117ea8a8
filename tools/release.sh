#!/usr/bin/env bash
# Makes the release: one folder, build/release/ostrand-VERSION (VERSION and
# the release date from the newest entry of debian/changelog; the names of
# its files are tools/release-files.sh's, doc/developers.md says what each
# is): the source package; the packages of every processor that ships, as
# tools/packages.sh builds and checks them, and an archive of its program
# for other distributions; the Windows zips (tools/windows-zip.sh); the
# release notes; the SPDX bill of materials; SHA256SUMS of every other
# file. Everything in it is the same to the byte from every build of the
# same commit: the archives' entries are sorted, owned by 0 and dated the
# release, xz runs single-threaded. Prints the folder; build/release/commit
# names the commit when the tree held nothing uncommitted.
#   release.sh [--no-check] [ARCH...]
#     --no-check   the packages unchecked
#     ARCH...      only these processors' packages and archives (the
#                  reproducibility check's); every one that ships when none
#                  is named
set -euo pipefail
root=$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)
cd "$root"
# shellcheck source=tools/release-files.sh
source tools/release-files.sh
arch() { "$root/tools/arch" "$@"; }
check=()
if [ "${1-}" = --no-check ]; then
  check=(--no-check)
  shift
fi
released=$(dpkg-parsechangelog -STimestamp)
export SOURCE_DATE_EPOCH=$released
host=$(dpkg --print-architecture)
if [ $# -gt 0 ]; then
  arches=("$@")
else
  mapfile -t arches < <(arch shipped)
fi
mapfile -t windows < <(arch windows)
for arch in "${arches[@]}"; do
  [ -n "$(arch fact "$arch" linux_name)" ] || {
    echo "release: arch/$arch/target.conf gives no linux_name" >&2
    exit 1
  }
done
packages=$root/build/packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# This machine's packages first: the build that runs the suite.
mapfile -t order < <(printf '%s\n' "${arches[@]}" | grep -xF "$host"
  printf '%s\n' "${arches[@]}" | grep -vxF "$host")
tools/packages.sh "${check[@]}" "${order[@]}"
for preset in "${windows[@]}"; do
  echo "$preset: the Windows zip"
  tools/windows-zip.sh "$preset" >/dev/null
done

rm -rf "$root/build/release"
mkdir -p "$release_folder"
cd "$release_folder"
for arch in "${arches[@]}"; do
  cp "$packages/$(deb "$arch")" "$packages/$(dbgsym "$arch")" .
done
for file in "${source_files[@]}"; do cp "$packages/$file" .; done
for preset in "${windows[@]}"; do
  cp "$root/build/$preset/$(windows_folder "$preset").zip" \
    "$root/build/$preset/$(windows_installer "$preset")" .
done

# The runtimes each program carries, "SOURCE VERSION" per line: Debian's
# source packages that the .deb's Built-Using field names, and for Windows
# those debian/built-using finds for the MinGW-w64 runtime.
runtimes() {
  sed 's/^misc:Built-Using=//' | tr -d '(=)' | tr ',' '\n' | awk 'NF { print $1, $2 }'
}
for arch in "${arches[@]}"; do
  dpkg-deb -f "$(deb "$arch")" Built-Using | runtimes >"$work/runtimes-$arch"
done
for preset in "${windows[@]}"; do
  arch=$(arch find windows_preset "$preset")
  "$root/debian/built-using" "$(arch fact "$arch" windows_triplet)-g++-posix" \
    libstdc++.a libgcc.a libgcc_eh.a libmingw32.a libmingwex.a libmsvcrt.a \
    libwinpthread.a | runtimes >"$work/runtimes-$preset"
done
# copyright SOURCE VERSION: the copyright file of the source package, which
# each of its installed binary packages carries.
dpkg-query -Wf '${source:Package} ${source:Version} ${Package}\n' >"$work/sources"
copyright() {
  local package
  while read -r package; do
    [ -f "/usr/share/doc/$package/copyright" ] || continue
    cat "/usr/share/doc/$package/copyright"
    return
  done < <(awk -v source="$1" -v version="$2" \
    '$1 == source && $2 == version { print $3 }' "$work/sources")
}

# archive FOLDER: FOLDER of $work as FOLDER.tar.xz in the release.
archive() {
  find "$work/$1" -exec touch -h -d "@$released" {} +
  LC_ALL=C tar --sort=name --mtime="@$released" --owner=0 --group=0 --numeric-owner \
    -C "$work" -cf - "$1" | xz -9 -T1 >"$1.tar.xz"
}
rule() { printf '%*s' "$1" '' | tr ' ' "$2"; }

for arch in "${arches[@]}"; do
  name=$(arch fact "$arch" linux_name)
  folder=$(linux_folder "$arch")
  echo "$arch: $folder.tar.xz"
  dpkg-deb -x "$(deb "$arch")" "$work/deb-$arch"
  mkdir "$work/$folder"
  cp "$work/deb-$arch/usr/bin/ostrand" "$work/$folder/ostrand"
  gzip -dc "$work/deb-$arch/usr/share/man/man1/ostrand.1.gz" \
    >"$work/$folder/ostrand.1"
  cp "$root/LICENSE" "$work/$folder/LICENSE"
  title="ostrand $version for Linux on $name"
  sed "s/@VERSION@/$version/g; s/@FOLDER@/$folder/g; s/@PROCESSOR@/$name/g
       s/@UNDERLINE@/$(rule ${#title} =)/" \
    "$root/doc/linux-readme.txt" >"$work/$folder/README.txt"
  {
    cat "$root/doc/linux-third-party.txt"
    while read -r source source_version; do
      printf '\n\n%s %s (Debian'\''s source package)\n%s\n\n' \
        "$source" "$source_version" "$(rule 72 -)"
      copyright "$source" "$source_version"
    done <"$work/runtimes-$arch"
    for text in LGPL-2.1 GPL-3; do
      printf '\n\n%s\n%s\n\n' "$text" "$(rule 72 -)"
      cat "/usr/share/common-licenses/$text"
    done
  } >"$work/$folder/THIRD-PARTY.txt"
  chmod 0755 "$work/$folder" "$work/$folder/ostrand"
  chmod 0644 "$work/$folder"/[LRT]* "$work/$folder/ostrand.1"
  archive "$folder"
done

# The release notes: the newest changelog entry, and what to download.
{
  echo "# ostrand $version"
  echo
  echo "Released $(LC_ALL=C date -u -d "@$released" '+%-d %B %Y')."
  echo
  dpkg-parsechangelog -l "$root/debian/changelog" -SChanges |
    sed '1,3d; s/^  //; s/^\* /- /'
  echo
  echo "## Downloads"
  echo
  echo "| file | for |"
  echo "|---|---|"
  for arch in "${arches[@]}"; do
    echo "| \`$(deb "$arch")\` | Debian and its derivatives on $arch |"
    echo "| \`$(dbgsym "$arch")\` | its debug symbols |"
  done
  for arch in "${arches[@]}"; do
    echo "| \`$(linux_folder "$arch").tar.xz\` | any other Linux" \
      "distribution on $(arch fact "$arch" linux_name) (\`uname -m\`) |"
  done
  for preset in "${windows[@]}"; do
    echo "| \`$(windows_folder "$preset").zip\` | Windows |"
  done
  echo "| \`${source_files[0]}\`, \`${source_files[1]}\` | the source package |"
  echo "| \`$spdx\` | what each file contains, in SPDX |"
  echo
  echo "Check what you downloaded, in its folder: \`sha256sum -c" \
    "--ignore-missing SHA256SUMS\`."
  if [ $# = 0 ] && [ -n "$(unshipped)" ]; then
    echo
    echo "## Not in this release"
    echo
    echo "These processors have no package or archive here, each for the" \
      "reason given; \`make test PRESET=NAME\` builds them from the source:"
    echo
    unshipped | sed 's/^\([^ ]*\) \(.*\)/- \1: \2./'
  fi
} >"$notes"

# The bill of materials: reuse's SPDX document of the source package as
# released (its tarball unpacked: every file with its licence and copyright),
# dated the release instead of the time it was made, then each artefact
# with its checksum, what it was built from and the runtimes linked in.
mkdir "$work/source"
tar -xf "${source_files[1]}" -C "$work/source"
# (reuse warns that the unpacked tarball is no git repository.)
reuse --root "$work/source/ostrand-$version" spdx >"$work/source.spdx" \
  2>"$work/reuse.log" || { cat "$work/reuse.log" >&2; exit 1; }
spdx_id() { printf 'SPDXRef-%s' "$(tr -c 'A-Za-z0-9.\n-' - <<<"$1")"; }
created=$(date -u -d "@$released" +%Y-%m-%dT%H:%M:%SZ)
maintainer=$(dpkg-parsechangelog -l "$root/debian/changelog" -SMaintainer |
  sed 's/<\(.*\)>/(\1)/')
source_id=$(spdx_id "${source_files[1]}")
# package ID NAME FILE VERSION SUPPLIER DECLARED COMMENT: one package, of a
# file of the release where FILE is not empty.
package() {
  echo
  echo "PackageName: $2"
  echo "SPDXID: $1"
  echo "PackageVersion: $4"
  [ -z "$3" ] || echo "PackageFileName: $3"
  echo "PackageSupplier: Organization: $5"
  echo "PackageDownloadLocation: NOASSERTION"
  echo "FilesAnalyzed: false"
  [ -z "$3" ] || echo "PackageChecksum: SHA256: $(sha256sum "$3" | cut -d' ' -f1)"
  echo "PackageLicenseConcluded: NOASSERTION"
  echo "PackageLicenseDeclared: $6"
  echo "PackageCopyrightText: NOASSERTION"
  echo "PackageComment: <text>$7</text>"
  [ -z "$3" ] || echo "Relationship: SPDXRef-DOCUMENT DESCRIBES $1"
}
# linked ID RUNTIMES: the runtime source packages of the file RUNTIMES,
# each contained in the artefact ID.
linked() {
  local source source_version licence id
  while read -r source source_version; do
    case $source in
    glibc | cross-toolchain-base*) licence=LGPL-2.1-or-later ;;
    gcc-*) licence="GPL-3.0-or-later WITH GCC-exception-3.1" ;;
    *) licence=NOASSERTION ;;
    esac
    id=$1-$(tr -c 'A-Za-z0-9.\n-' - <<<"$source")
    package "$id" "$source" "" "$source_version" Debian "$licence" \
      "the runtime linked in, from Debian's source package $source $source_version"
    echo "Relationship: $1 CONTAINS $id"
  done <"$2"
}
{
  sed "s/^Created: .*/Created: $created/
       s|^DocumentNamespace: .*|DocumentNamespace: https://ostrand.example.org/spdx/ostrand-$version|
       s/^DocumentName: .*/DocumentName: ostrand-$version/
       /^Creator: Person: /d
       s/^Creator: Organization: .*/Creator: Organization: $maintainer/" \
    "$work/source.spdx"
  package "$source_id" ostrand "${source_files[1]}" "$version" \
    "$maintainer" MIT \
    "the source package (with ${source_files[0]}): the files above"
  sed -n "s/^SPDXID: \(SPDXRef-[0-9a-f]*\)$/Relationship: $source_id CONTAINS \1/p" \
    "$work/source.spdx"
  for arch in "${arches[@]}"; do
    name=$(arch fact "$arch" linux_name)
    for file in "$(deb "$arch")" "$(dbgsym "$arch")" "$(linux_folder "$arch").tar.xz"; do
      id=$(spdx_id "$file")
      what="the program for $arch ($name), linked statically"
      [[ $file != *-dbgsym_* ]] || what="the debug symbols of the $arch program"
      package "$id" "$(sed 's/_.*//; s/-[0-9].*//' <<<"$file")" "$file" \
        "$version" "$maintainer" MIT "$what"
      echo "Relationship: $id GENERATED_FROM $source_id"
      [[ $file = *-dbgsym_* ]] || linked "$id" "$work/runtimes-$arch"
    done
  done
  for preset in "${windows[@]}"; do
    for file in "$(windows_folder "$preset").zip" "$(windows_installer "$preset")"; do
      id=$(spdx_id "$file")
      package "$id" ostrand "$file" "$version" "$maintainer" MIT \
        "the Windows program, linked statically"
      echo "Relationship: $id GENERATED_FROM $source_id"
      linked "$id" "$work/runtimes-$preset"
    done
  done
} >"$spdx"

find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort | xargs sha256sum \
  >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" SHA256SUMS
# The commit the release was made from, when nothing was uncommitted:
# tools/reproducible.sh takes such a release for its control build.
if commit=$(git -C "$root" rev-parse HEAD 2>/dev/null) &&
  [ -z "$(git -C "$root" status --porcelain 2>/dev/null)" ]; then
  echo "$commit" >"$root/build/release/commit"
fi
echo "$release_folder"
