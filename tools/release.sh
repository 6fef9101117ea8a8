#!/usr/bin/env bash
# Makes the release: one folder, build/release/ostrand-VERSION (VERSION and
# the release date from the newest entry of debian/changelog; the names of
# its files are tools/release-files.sh's, doc/developers.md says what each
# is): the source package; the packages of every processor that ships, as
# tools/packages.sh builds and checks them, and an archive of its program
# for other distributions; the Windows zips and installers
# (tools/windows-downloads.sh, which signs them given OSTRAND_CODESIGN_KEY and
# OSTRAND_CODESIGN_CERT) and the manifests of winget and Scoop for them
# (tools/windows-manifests.sh); the release notes; the SPDX bill of
# materials (tools/spdx.sh). Everything in it is the same to the byte from
# every build of the same commit: the archives' entries are sorted, owned
# by 0 and dated the release, xz runs single-threaded. Then
# tools/index-release.sh makes the folder's apt repository and SHA256SUMS,
# and signs them with the key that OSTRAND_SIGNING_KEY names (an OpenPGP
# key of gpg's keyring), or says the release is unsigned. Prints the
# folder; build/release/commit names the commit when the tree held nothing
# uncommitted. What it needs to know (the keys can sign, the processors
# that ship and their names) is asked first, so that a failure there stops
# it before anything is built or removed.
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
# The packages checked but for the dialogue cases, which the release's own
# check runs on the same programs (tests/release_test.sh).
check=(--no-dialogue)
if [ "${1-}" = --no-check ]; then
  check=(--no-check)
  shift
fi
[ -z "${OSTRAND_SIGNING_KEY-}" ] || tools/signing-key.sh "$OSTRAND_SIGNING_KEY" >/dev/null
# The code-signing key and certificate of the Windows files
# (tools/windows-downloads.sh signs with them), checked; the certificate's
# subject and fingerprint for the notes.
if [ -n "${OSTRAND_CODESIGN_KEY-}${OSTRAND_CODESIGN_CERT-}" ]; then
  certificate=$(tools/codesign-key.sh "${OSTRAND_CODESIGN_KEY-}" \
    "${OSTRAND_CODESIGN_CERT-}")
  { read -r codesign_subject && read -r codesign_fingerprint; } <<<"$certificate"
fi
export SOURCE_DATE_EPOCH=$released
host=$(dpkg --print-architecture)
if [ $# -gt 0 ]; then
  arches=("$@")
else
  shipped=$(arch shipped)
  mapfile -t arches <<<"$shipped"
fi
windows_presets=$(arch windows)
mapfile -t windows <<<"$windows_presets"
# Each processor's names and facts, and each Windows preset's, asked once.
declare -A linux_name=() qemu=() deb_file=() dbgsym_file=() folder=()
for arch in "${arches[@]}"; do
  linux_name[$arch]=$(arch fact "$arch" linux_name)
  [ -n "${linux_name[$arch]}" ] || {
    echo "release: arch/$arch/target.conf gives no linux_name" >&2
    exit 1
  }
  qemu[$arch]=$(arch fact "$arch" qemu)
  deb_file[$arch]=$(deb "$arch")
  dbgsym_file[$arch]=$(dbgsym "$arch")
  folder[$arch]=$(linux_folder "$arch")
done
declare -A windows_name=() zip_file=() msi_file=()
for preset in "${windows[@]}"; do
  windows_arch=$(arch find windows_preset "$preset")
  windows_name[$preset]=$(arch fact "$windows_arch" windows_name)
  zip_file[$preset]=$(windows_folder "$preset").zip
  msi_file[$preset]=$(windows_installer "$preset")
done
# The processors left out, with the reason ("ARCH REASON" each), where the
# release is of every one.
left_out=''
[ $# -gt 0 ] || left_out=$(unshipped)
packages=$root/build/packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# This machine's packages first: the build that runs the suite.
order=()
for arch in "${arches[@]}"; do
  if [ "$arch" = "$host" ]; then order=("$arch" "${order[@]}"); else order+=("$arch"); fi
done
tools/packages.sh "${check[@]}" "${order[@]}"
for preset in "${windows[@]}"; do
  echo "$preset: the Windows zip and installer"
  tools/windows-downloads.sh "$preset" >/dev/null
done

# Made in a folder beside build/release, which takes its place once the
# release is whole: a failure leaves no release that looks finished.
making=$root/build/release-making
rm -rf "$making"
mkdir -p "$making/${release_folder##*/}"
cd "$making/${release_folder##*/}"
for arch in "${arches[@]}"; do
  cp "$packages/${deb_file[$arch]}" "$packages/${dbgsym_file[$arch]}" .
done
for file in "${source_files[@]}"; do cp "$packages/$file" .; done
declare -A width=()
for preset in "${windows[@]}"; do
  cp "$root/build/$preset/${zip_file[$preset]}" \
    "$root/build/$preset/${msi_file[$preset]}" .
  # PE32+ is a 64-bit program, PE32 a 32-bit one.
  objdump -p "$root/build/$preset/ostrand.exe" >"$work/headers"
  width[$preset]=$(sed -n 's/^Magic.*(PE32+)$/64-bit/p; s/^Magic.*(PE32)$/32-bit/p' \
    "$work/headers")
done

# The manifests of winget and Scoop for them.
"$root/tools/windows-manifests.sh" "$PWD"

# The runtimes each program carries, "SOURCE VERSION" per line: Debian's
# source packages that the .deb's Built-Using field names.
for arch in "${arches[@]}"; do
  dpkg-deb -f "${deb_file[$arch]}" Built-Using >"$work/built-using"
  runtime_sources <"$work/built-using" >"$work/runtimes-$arch"
done
# copyright SOURCE VERSION: the copyright file of the source package, which
# each of its installed binary packages carries.
dpkg-query -Wf '${source:Package} ${source:Version} ${Package}\n' >"$work/sources"
copyright() {
  local package
  awk -v source="$1" -v version="$2" \
    '$1 == source && $2 == version { print $3 }' "$work/sources" >"$work/binaries"
  while read -r package; do
    [ -f "/usr/share/doc/$package/copyright" ] || continue
    cat "/usr/share/doc/$package/copyright"
    return
  done <"$work/binaries"
}

# archive FOLDER: FOLDER of $work as FOLDER.tar.xz in the release.
archive() {
  find "$work/$1" -exec touch -h -d "@$released" {} +
  LC_ALL=C tar --sort=name --mtime="@$released" --owner=0 --group=0 --numeric-owner \
    -C "$work" -cf - "$1" | xz -9 -T1 >"$1.tar.xz"
}
rule() { printf '%*s' "$1" '' | tr ' ' "$2"; }
# The architectures of the archive, and whether its security updates are
# among apt's sources, as apt's lists give them: the notes say whence each
# program's libraries came.
shopt -s nullglob
lists=(/var/lib/apt/lists/*Release)
shopt -u nullglob
archive_arches=' ' security=''
if [ ${#lists[@]} -gt 0 ]; then
  archive_arches=" $(sed -n 's/^Architectures: //p' "${lists[@]}" | tr '\n' ' ')"
  ! grep -qx 'Label: Debian-Security' "${lists[@]}" ||
    security=", its security updates included"
fi
built=$(built_on)
line=$(rule 72 -)

for arch in "${arches[@]}"; do
  name=${linux_name[$arch]} here=$work/${folder[$arch]}
  echo "$arch: ${folder[$arch]}.tar.xz"
  dpkg-deb -x "${deb_file[$arch]}" "$work/deb-$arch"
  readelf -h "$work/deb-$arch/usr/bin/ostrand" >"$work/headers"
  width[$arch]=$(sed -n 's/^ *Class: *ELF\([0-9]*\)$/\1-bit/p' "$work/headers")
  mkdir "$here"
  cp "$work/deb-$arch/usr/bin/ostrand" "$here/ostrand"
  gzip -dc "$work/deb-$arch/usr/share/man/man1/ostrand.1.gz" >"$here/ostrand.1"
  cp "$root/LICENSE" "$here/LICENSE"
  title="ostrand $version for Linux on $name"
  underline=$(rule ${#title} =)
  sed "s/@VERSION@/$version/g; s/@FOLDER@/${folder[$arch]}/g
       s/@PROCESSOR@/$name/g; s/@UNDERLINE@/$underline/" \
    "$root/doc/linux-readme.txt" >"$here/README.txt"
  {
    cat "$root/doc/linux-third-party.txt"
    while read -r source source_version; do
      printf '\n\n%s %s (Debian'\''s source package)\n%s\n\n' \
        "$source" "$source_version" "$line"
      copyright "$source" "$source_version"
    done <"$work/runtimes-$arch"
    for text in LGPL-2.1 GPL-3; do
      printf '\n\n%s\n%s\n\n' "$text" "$line"
      cat "/usr/share/common-licenses/$text"
    done
  } >"$here/THIRD-PARTY.txt"
  chmod 0755 "$here" "$here/ostrand"
  chmod 0644 "$here"/[LRT]* "$here/ostrand.1"
  archive "${folder[$arch]}"
done

# The commit the release is made from, and whether the tree held changes
# not committed (tools/reproducible.sh takes only a clean one's release for
# its control build: build/release/commit).
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null) || commit=unknown
changes=$(git -C "$root" status --porcelain 2>/dev/null) || changes=''
[ -z "$changes" ] || commit="$commit, with changes not committed"
day=$(LC_ALL=C date -u -d "@$released" '+%-d %B %Y')
dpkg-parsechangelog -l "$root/debian/changelog" -SChanges >"$work/changes"

# The release notes: the newest changelog entry, and what to download.
{
  echo "# ostrand $version"
  echo
  echo "Released $day."
  echo
  sed '1,3d; s/^  //; s/^\* /- /' "$work/changes"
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
    processor="${linux_name[$arch]}, ${width[$arch]}"
    tested="natively"
    [ "$arch" = "$host" ] || tested="under ${qemu[$arch]}"
    echo "| \`${deb_file[$arch]}\` | Debian and its derivatives ($arch) |" \
      "$processor | $tested |"
    echo "| \`${dbgsym_file[$arch]}\` | its debug symbols | $processor | |"
    echo "| \`${folder[$arch]}.tar.xz\` | any other Linux distribution" \
      "| $processor | $tested, alone in an empty root |"
  done
  for preset in "${windows[@]}"; do
    processor="${windows_name[$preset]}, ${width[$preset]}"
    echo "| \`${msi_file[$preset]}\` | Windows: the installer (puts" \
      "\`ostrand\` on the PATH) | $processor | under Wine |"
    echo "| \`${zip_file[$preset]}\` | Windows: the same files, to" \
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
  echo
  echo "## The libraries in the programs"
  echo
  echo "The programs were built on $built. Each Linux program is" \
    "linked statically: it carries the C library and the C++ runtime it" \
    "was built with, which its package's Built-Using field and the bill" \
    "of materials name with their versions:"
  echo
  echo "| processor | C library | C++ runtime | from |"
  echo "|---|---|---|---|"
  for arch in "${arches[@]}"; do
    c_library='' cxx_runtime='' carriers=()
    while read -r source source_version; do
      library=$(runtime_library "$arch" "$source" "$source_version")
      read -r name library_version carrier carried <<<"$library"
      case $name in
      glibc) c_library="glibc $library_version" ;;
      gcc-*) cxx_runtime="$name $library_version" ;;
      esac
      [ -z "$carrier" ] || carriers+=("\`$carrier\` $carried")
    done <"$work/runtimes-$arch"
    if [ ${#carriers[@]} = 0 ]; then
      from="Debian's own packages of $arch, the newest the archive offered"
      from+=" when the release was built$security"
    else
      from="the cross compiler's copies ($(printf '%s, ' "${carriers[@]}" |
        sed 's/, $//')): "
      if [[ $archive_arches = *" $arch "* ]]; then
        offered=$(apt-cache show --no-all-versions "libc6-dev:$arch" \
          2>/dev/null | sed -n 's/^Version: //p') || offered=''
        from+="the archive has packages of $arch${offered:+ (glibc $offered)}"
        from+=", which it did not give when the release was built"
      else
        from+="the archive the release was built from has no packages of $arch"
      fi
    fi
    echo "| $arch | $c_library | $cxx_runtime | $from |"
  done
  if [ -n "$left_out" ]; then
    echo
    echo "## Not in this release"
    echo
    echo "These processors have no package or archive here, each for the" \
      "reason given; \`make test PRESET=NAME\` builds them from the source:"
    echo
    while read -r arch reason; do echo "- $arch: $reason."; done <<<"$left_out"
  fi
} >"$notes"

"$root/tools/spdx.sh" >"$work/spdx"
mv "$work/spdx" "$spdx"

# The apt repository, SHA256SUMS and, given OSTRAND_SIGNING_KEY, the
# signatures; the notes' last section says which.
"$root/tools/index-release.sh" "$PWD" "${OSTRAND_SIGNING_KEY-}"
cd "$root"
rm -rf "$root/build/release"
mv "$making" "$root/build/release"
[[ $commit = *" "* || $commit = unknown ]] ||
  echo "$commit" >"$root/build/release/commit"
echo "$release_folder"
