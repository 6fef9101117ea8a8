#!/usr/bin/env bash
# Makes the release: one folder, build/release/ostrand-VERSION (VERSION and
# the release date from the newest entry of debian/changelog), holding
#   ostrand_VERSION.dsc, ostrand_VERSION.tar.xz     the source package
#   ostrand_VERSION_ARCH.deb, ostrand-dbgsym_...    every processor's
#                        packages, as tools/packages.sh builds and checks them
#   ostrand-VERSION-linux-NAME.tar.xz   every processor's program for other
#                        distributions, NAME as uname -m prints it (its
#                        folder's linux_name): one folder of the same name
#                        with the program and its manual from the package,
#                        LICENSE, the notices of the libraries it carries
#                        and a README on installing it by hand
#   ostrand-VERSION-windows-NAME.zip    each Windows zip (tools/windows-zip.sh)
#   ostrand-VERSION-release-notes.md    the newest changelog entry
#   ostrand-VERSION.spdx  the bill of materials: reuse's SPDX document of
#                        the source package, and each artefact with its
#                        checksum and the runtime packages linked into it
#   SHA256SUMS           every other file of the folder
# Everything in it is the same to the byte from every build of the same
# commit: the archives' entries are sorted, owned by 0 and dated the
# release, xz runs single-threaded. Prints the folder; build/release/commit
# names the commit when the tree held nothing uncommitted.
#   release.sh [--no-check] [ARCH...]
#     --no-check   the packages unchecked
#     ARCH...      only these processors' packages and archives (the
#                  reproducibility check's); every one that ships when none
#                  is named
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
check=()
if [ "${1-}" = --no-check ]; then
  check=(--no-check)
  shift
fi
version=$(dpkg-parsechangelog -SVersion)
released=$(dpkg-parsechangelog -STimestamp)
export SOURCE_DATE_EPOCH=$released
host=$(dpkg --print-architecture)
# Every processor whose program is linked statically ships: one linked
# dynamically needs its own C library's packages, which no cross build has.
if [ $# -gt 0 ]; then
  arches=("$@")
else
  mapfile -t arches < <(tools/arch find static yes)
fi
mapfile -t windows < <(tools/arch windows)
for arch in "${arches[@]}"; do
  [ -n "$(tools/arch fact "$arch" linux_name)" ] || {
    echo "release: arch/$arch/target.conf gives no linux_name" >&2
    exit 1
  }
done
release=$root/build/release/ostrand-$version
packages=$root/build/packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# This machine's packages first: the build that runs the suite.
mapfile -t order < <(printf '%s\n' "${arches[@]}" | grep -xF "$host"
  printf '%s\n' "${arches[@]}" | grep -vxF "$host")
tools/packages.sh "${check[@]}" "${order[@]}"
zips=()
for preset in "${windows[@]}"; do
  echo "$preset: the Windows zip"
  zips+=("$(tools/windows-zip.sh "$preset")")
done

rm -rf "$root/build/release"
mkdir -p "$release"
cp "$packages/ostrand_$version.dsc" "$packages/ostrand_$version.tar.xz" \
  "$packages"/*.deb "${zips[@]}" "$release"

# runtimes COMPILER LIBRARY...: the Debian packages the static libraries
# that COMPILER links come from, one line each: "PACKAGE VERSION SOURCE
# SOURCE_VERSION LIBRARY,..."; a library the compiler does not have is
# left out.
runtimes() {
  local compiler=$1 library file package
  shift
  for library in "$@"; do
    file=$("$compiler" -print-file-name="$library")
    [ -e "$file" ] || continue
    package=$(dpkg-query -S "$(realpath "$file")" | sed 's/[,:] .*//')
    echo "$(dpkg-query -Wf \
      '${Package} ${Version} ${source:Package} ${source:Version}' \
      "$package") $library"
  done | awk '{ key = $1 " " $2 " " $3 " " $4 }
    !(key in libraries) { order[++n] = key; libraries[key] = $5; next }
    { libraries[key] = libraries[key] "," $5 }
    END { for (i = 1; i <= n; i++) print order[i], libraries[order[i]] }'
}
linux_libraries=(libc.a libstdc++.a libgcc.a libgcc_eh.a)
windows_libraries=(libstdc++.a libgcc.a libgcc_eh.a libmingw32.a
  libmingwex.a libmsvcrt.a libwinpthread.a)

# archive FOLDER: FOLDER of $work as FOLDER.tar.xz in the release.
archive() {
  find "$work/$1" -exec touch -h -d "@$released" {} +
  LC_ALL=C tar --sort=name --mtime="@$released" --owner=0 --group=0 --numeric-owner \
    -C "$work" -cf - "$1" | xz -9 -T1 >"$release/$1.tar.xz"
}

for arch in "${arches[@]}"; do
  name=$(tools/arch fact "$arch" linux_name)
  folder=ostrand-$version-linux-$name
  echo "$arch: $folder.tar.xz"
  runtimes "$(tools/arch fact "$arch" gnu_type)-g++" "${linux_libraries[@]}" \
    >"$work/runtimes-$arch"
  dpkg-deb -x "$release/ostrand_${version}_$arch.deb" "$work/deb-$arch"
  mkdir "$work/$folder"
  cp "$work/deb-$arch/usr/bin/ostrand" "$work/$folder/ostrand"
  gzip -dc "$work/deb-$arch/usr/share/man/man1/ostrand.1.gz" \
    >"$work/$folder/ostrand.1"
  cp LICENSE "$work/$folder/LICENSE"
  title="ostrand $version for Linux on $name"
  sed "s/@VERSION@/$version/g; s/@FOLDER@/$folder/g; s/@PROCESSOR@/$name/g
       s/@UNDERLINE@/$(printf '%*s' ${#title} '' | tr ' ' =)/" \
    doc/linux-readme.txt >"$work/$folder/README.txt"
  {
    cat doc/linux-third-party.txt
    # Packages of one source share one copyright file: it is given once.
    shown=()
    while read -r package package_version source source_version _; do
      printf '\n\n%s %s (from the source package %s %s)\n%s\n\n' \
        "$package" "$package_version" "$source" "$source_version" \
        "$(printf '%*s' 72 '' | tr ' ' -)"
      copyright=$(realpath "/usr/share/doc/$package/copyright")
      if [[ " ${shown[*]} " = *" $copyright "* ]]; then
        echo "Its copyright file is the one above."
      else
        cat "$copyright"
        shown+=("$copyright")
      fi
    done <"$work/runtimes-$arch"
    for text in LGPL-2.1 GPL-3; do
      printf '\n\n%s\n%s\n\n' "$text" "$(printf '%*s' 72 '' | tr ' ' -)"
      cat "/usr/share/common-licenses/$text"
    done
  } >"$work/$folder/THIRD-PARTY.txt"
  chmod 0755 "$work/$folder" "$work/$folder/ostrand"
  chmod 0644 "$work/$folder"/[LRT]* "$work/$folder/ostrand.1"
  archive "$folder"
done
for preset in "${windows[@]}"; do
  arch=$(tools/arch find windows_preset "$preset")
  runtimes "$(tools/arch fact "$arch" windows_triplet)-g++-posix" \
    "${windows_libraries[@]}" >"$work/runtimes-$preset"
done

# The release notes: the newest changelog entry, and what to download.
{
  echo "# ostrand $version"
  echo
  echo "Released $(LC_ALL=C date -u -d "@$released" '+%-d %B %Y')."
  echo
  dpkg-parsechangelog -SChanges | sed '1,3d; s/^  //; s/^\* /- /'
  echo
  echo "## Downloads"
  echo
  echo "| file | for |"
  echo "|---|---|"
  for arch in "${arches[@]}"; do
    echo "| \`ostrand_${version}_$arch.deb\` | Debian and its derivatives" \
      "on $arch |"
    echo "| \`ostrand-dbgsym_${version}_$arch.deb\` | its debug symbols |"
  done
  for arch in "${arches[@]}"; do
    name=$(tools/arch fact "$arch" linux_name)
    echo "| \`ostrand-$version-linux-$name.tar.xz\` | any other Linux" \
      "distribution on $name (\`uname -m\`) |"
  done
  for zip in "${zips[@]}"; do
    echo "| \`${zip##*/}\` | Windows |"
  done
  echo "| \`ostrand_$version.dsc\`, \`ostrand_$version.tar.xz\` |" \
    "the source package |"
  echo "| \`ostrand-$version.spdx\` | what each file contains, in SPDX |"
  echo
  echo "Check what you downloaded, in its folder: \`sha256sum -c" \
    "--ignore-missing SHA256SUMS\`."
} >"$release/ostrand-$version-release-notes.md"

# The bill of materials: reuse's SPDX document of the source package as
# released (its tarball unpacked: every file with its licence and copyright),
# dated the release instead of the time it was made, then each artefact
# with its checksum, what it was built from and the runtimes linked in.
mkdir "$work/source"
tar -xf "$release/ostrand_$version.tar.xz" -C "$work/source"
# (reuse warns that the unpacked tarball is no git repository.)
reuse --root "$work/source/ostrand-$version" spdx >"$work/source.spdx" \
  2>"$work/reuse.log" || { cat "$work/reuse.log" >&2; exit 1; }
spdx_id() { printf 'SPDXRef-%s' "$(tr -c 'A-Za-z0-9.\n-' - <<<"$1")"; }
sha256() { sha256sum "$1" | cut -d' ' -f1; }
created=$(date -u -d "@$released" +%Y-%m-%dT%H:%M:%SZ)
maintainer=$(dpkg-parsechangelog -SMaintainer | sed 's/<\(.*\)>/(\1)/')
source_id=$(spdx_id "ostrand_$version.tar.xz")
# package ID NAME FILE VERSION SUPPLIER DECLARED COMMENT: one package.
package() {
  echo
  echo "PackageName: $2"
  echo "SPDXID: $1"
  echo "PackageVersion: $4"
  [ -z "$3" ] || echo "PackageFileName: $3"
  echo "PackageSupplier: Organization: $5"
  echo "PackageDownloadLocation: NOASSERTION"
  echo "FilesAnalyzed: false"
  [ -z "$3" ] || echo "PackageChecksum: SHA256: $(sha256 "$release/$3")"
  echo "PackageLicenseConcluded: NOASSERTION"
  echo "PackageLicenseDeclared: $6"
  echo "PackageCopyrightText: NOASSERTION"
  echo "PackageComment: <text>$7</text>"
  [ -z "$3" ] || echo "Relationship: SPDXRef-DOCUMENT DESCRIBES $1"
}
# linked ID RUNTIMES: the runtime packages of the file RUNTIMES, each
# contained in the artefact ID.
linked() {
  local package package_version source source_version libraries licence id
  while read -r package package_version source source_version libraries; do
    case $libraries in
    libc.a*) licence=LGPL-2.1-or-later ;;
    libstdc++.a* | libgcc*) licence="GPL-3.0-or-later WITH GCC-exception-3.1" ;;
    *) licence=NOASSERTION ;;
    esac
    id=$1-$(tr -c 'A-Za-z0-9.\n-' - <<<"$package")
    package "$id" "$package" "" "$package_version" Debian "$licence" \
      "${libraries//,/, }, from Debian's source package $source $source_version"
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
  package "$source_id" ostrand "ostrand_$version.tar.xz" "$version" \
    "$maintainer" MIT \
    "the source package (with ostrand_$version.dsc): the files above"
  sed -n "s/^SPDXID: \(SPDXRef-[0-9a-f]*\)$/Relationship: $source_id CONTAINS \1/p" \
    "$work/source.spdx"
  for arch in "${arches[@]}"; do
    name=$(tools/arch fact "$arch" linux_name)
    for file in "ostrand_${version}_$arch.deb" "ostrand-dbgsym_${version}_$arch.deb" \
      "ostrand-$version-linux-$name.tar.xz"; do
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
    arch=$(tools/arch find windows_preset "$preset")
    file=ostrand-$version-windows-$(tools/arch fact "$arch" windows_name).zip
    id=$(spdx_id "$file")
    package "$id" ostrand "$file" "$version" "$maintainer" MIT \
      "the Windows program, linked statically"
    echo "Relationship: $id GENERATED_FROM $source_id"
    linked "$id" "$work/runtimes-$preset"
  done
} >"$release/ostrand-$version.spdx"

(cd "$release" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort |
  xargs sha256sum) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$release/SHA256SUMS"
# The commit the release was made from, when nothing was uncommitted:
# tools/reproducible.sh takes such a release for its control build.
if commit=$(git rev-parse HEAD 2>/dev/null) &&
  [ -z "$(git status --porcelain 2>/dev/null)" ]; then
  echo "$commit" >"$root/build/release/commit"
fi
echo "$release"
