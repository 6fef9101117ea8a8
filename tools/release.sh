#!/usr/bin/env bash
# Makes the release: one folder, build/release/ostrand-VERSION (VERSION and
# the release date from the newest entry of debian/changelog; the names of
# its files are tools/release-files.sh's, doc/developers.md says what each
# is): the source package; the packages of every processor that ships, as
# tools/packages.sh builds and checks them, and an archive of its program
# for other distributions; the Windows zips and installers
# (tools/windows-zip.sh, which signs them given OSTRAND_CODESIGN_KEY and
# OSTRAND_CODESIGN_CERT) and the manifests of winget and Scoop for them
# (tools/windows-manifests.sh); the release notes; the SPDX bill of materials
# (tools/spdx.sh). Everything in it is the same to the byte from every build of the
# same commit: the archives' entries are sorted, owned by 0 and dated the
# release, xz runs single-threaded. Then tools/sign-release.sh makes the
# folder's apt repository and SHA256SUMS, and signs them with the key that
# OSTRAND_SIGNING_KEY names (an OpenPGP key of gpg's keyring), or says the
# release is unsigned. Prints the folder; build/release/commit names the
# commit when the tree held nothing uncommitted.
#   [OSTRAND_SIGNING_KEY=KEY] release.sh [--no-check] [ARCH...]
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
  echo "$preset: the Windows zip and installer"
  tools/windows-zip.sh "$preset" >/dev/null
done

rm -rf "$root/build/release"
mkdir -p "$release_folder"
cd "$release_folder"
for arch in "${arches[@]}"; do
  cp "$packages/$(deb "$arch")" "$packages/$(dbgsym "$arch")" .
done
for file in "${source_files[@]}"; do cp "$packages/$file" .; done
declare -A width=()
for preset in "${windows[@]}"; do
  cp "$root/build/$preset/$(windows_folder "$preset").zip" \
    "$root/build/$preset/$(windows_installer "$preset")" .
  # PE32+ is a 64-bit program, PE32 a 32-bit one.
  width[$preset]=$(objdump -p "$root/build/$preset/ostrand.exe" |
    sed -n 's/^Magic.*(PE32+)$/64-bit/p; s/^Magic.*(PE32)$/32-bit/p')
done

# The manifests of winget and Scoop for them; the certificate that signed
# them, when one did (tools/windows-zip.sh), for the notes.
"$root/tools/windows-manifests.sh" "$release_folder"
if [ -n "${OSTRAND_CODESIGN_CERT-}" ]; then
  # A path from the top of the tree, where this script started, or absolute.
  cert=$OSTRAND_CODESIGN_CERT
  [[ $cert = /* ]] || cert=$root/$cert
  codesign_subject=$(openssl x509 -in "$cert" -noout -subject -nameopt RFC2253 |
    sed 's/^subject=//')
  codesign_fingerprint=$(openssl x509 -in "$cert" -noout -fingerprint -sha256 |
    sed 's/^.*=//')
fi

# The runtimes each program carries, "SOURCE VERSION" per line: Debian's
# source packages that the .deb's Built-Using field names.
for arch in "${arches[@]}"; do
  dpkg-deb -f "$(deb "$arch")" Built-Using | runtime_sources >"$work/runtimes-$arch"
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
  width[$arch]=$(readelf -h "$work/deb-$arch/usr/bin/ostrand" |
    sed -n 's/^ *Class: *ELF\([0-9]*\)$/\1-bit/p')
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

# The commit the release is made from, and whether the tree held changes
# not committed (tools/reproducible.sh takes only a clean one's release for
# its control build: build/release/commit).
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)
[ -z "$(git -C "$root" status --porcelain 2>/dev/null)" ] ||
  commit="$commit, with changes not committed"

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
  echo "Built from commit $commit. Tested: where each program completed" \
    "every dialogue case byte for byte: a Linux one in the release's own" \
    "check, a Windows one in its build's tests."
  echo
  echo "| file | for | processor | tested |"
  echo "|---|---|---|---|"
  for arch in "${arches[@]}"; do
    processor="$(arch fact "$arch" linux_name), ${width[$arch]}"
    tested="natively"
    [ "$arch" = "$host" ] || tested="under $(arch fact "$arch" qemu)"
    echo "| \`$(deb "$arch")\` | Debian and its derivatives ($arch) |" \
      "$processor | $tested |"
    echo "| \`$(dbgsym "$arch")\` | its debug symbols | $processor | |"
    echo "| \`$(linux_folder "$arch").tar.xz\` | any other Linux distribution" \
      "| $processor | $tested, alone in an empty root |"
  done
  for preset in "${windows[@]}"; do
    processor="$(arch fact "$(arch find windows_preset "$preset")" \
      windows_name), ${width[$preset]}"
    echo "| \`$(windows_installer "$preset")\` | Windows: the installer (puts" \
      "\`ostrand\` on the PATH) | $processor | under Wine |"
    echo "| \`$(windows_folder "$preset").zip\` | Windows: the same files, to" \
      "unpack and run | $processor | under Wine |"
  done
  echo "| \`${source_files[0]}\`, \`${source_files[1]}\` | the source package | | |"
  echo "| \`$spdx\` | what each file contains, in SPDX | | |"
  echo
  echo "Check what you downloaded, in its folder: \`sha256sum -c" \
    "--ignore-missing SHA256SUMS\`; on Windows, compare the file's line of" \
    "SHA256SUMS with what PowerShell's \`Get-FileHash -Algorithm SHA256" \
    "FILE\` prints."
  echo
  if [ -n "${OSTRAND_CODESIGN_CERT-}" ]; then
    echo "Each Windows installer and each \`ostrand.exe\` carries an" \
      "Authenticode signature by the certificate of \`$codesign_subject\`," \
      "SHA-256 fingerprint \`$codesign_fingerprint\`: Windows names that" \
      "publisher before it runs one."
  else
    echo "The Windows installers and programs are unsigned (no Authenticode" \
      "signature): Windows warns of an unknown publisher before it runs one."
  fi
  echo
  echo "\`manifests/\` holds the manifests of winget (\`winget/\`) and" \
    "Scoop (\`scoop/\`) for these installers and zips."
  current=() stale=()
  for arch in "${arches[@]}"; do
    if [ "$arch" = "$host" ] || [ "$(arch fact "$arch" runtime)" = multiarch ]; then
      current+=("$arch")
    else
      stale+=("$arch")
    fi
  done
  echo
  echo "## The libraries in the programs"
  echo
  echo "Each Linux program is linked statically: it carries the C library" \
    "and the C++ runtime it was built with, which its package's" \
    "Built-Using field and the bill of materials name with their versions."
  [ ${#current[@]} = 0 ] || echo "Those for ${current[*]} are Debian 12's" \
    "current ones, with every security update up to the release."
  [ ${#stale[@]} = 0 ] || echo "Those for ${stale[*]} are the cross" \
    "compilers' copies, as Debian 12 was released: Debian builds no" \
    "updates of the C library for these processors."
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

"$root/tools/spdx.sh" >"$spdx"

# The apt repository, SHA256SUMS and, given OSTRAND_SIGNING_KEY, the
# signatures; the notes' last section says which.
"$root/tools/sign-release.sh" "$release_folder" "${OSTRAND_SIGNING_KEY-}"
[[ $commit = *" "* || $commit = unknown ]] ||
  echo "$commit" >"$root/build/release/commit"
echo "$release_folder"
