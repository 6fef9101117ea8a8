#!/usr/bin/env bash
# Proves the release the same to the byte from every build of one commit
# with reprotest: tools/release.sh runs on a clone of HEAD, varied every
# way reprotest varies a build but the user, for the source package, the
# zips and the packages and archives of this machine's processor and the
# first other that ships; its files are compared with the control's, the
# release make release made from this commit when there is one (else
# reprotest builds the control too). doc/developers.md says why.
#   reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/ostrand"
commit=$(git -C "$root" rev-parse HEAD)

host=$(dpkg --print-architecture)
other=$("$root/tools/arch" shipped | grep -vxF "$host" | head -n 1)
echo "varied: the source package, the Windows zips, and the packages and" \
  "archives of $host and $other"
# What the varied build makes, by name: every file of the release but
# those that list the whole of it (SHA256SUMS, the bill of materials, the
# notes).
files=("${source_files[@]}")
for arch in "$host" "$other"; do
  deb_file=$(deb "$arch")
  dbgsym_file=$(dbgsym "$arch")
  archive=$(linux_folder "$arch").tar.xz
  files+=("$deb_file" "$dbgsym_file" "$archive")
done
presets=$("$root/tools/arch" windows)
for preset in $presets; do
  zip=$(windows_folder "$preset").zip
  msi=$(windows_installer "$preset")
  files+=("$zip" "$msi")
done
folder=${release_folder#"$root"/}
# Of the apt repository, the two processors' Packages files: its Release
# lists every processor's, and a signature differs at every signing (it
# records its time), so the varied build is unsigned.
indexes=("dists/$apt_suite/$apt_component/binary-$host/Packages"
  "dists/$apt_suite/$apt_component/binary-$other/Packages")
made=("${files[@]/#/$folder/}" "${indexes[@]/#/$folder/}")

control=()
release_commit=
[ ! -f "$root/build/release/commit" ] ||
  release_commit=$(cat "$root/build/release/commit")
if [ "$release_commit" = "$commit" ]; then
  # reprotest's layout of a build's artefacts: beneath source-root/.
  mkdir -p "$work/control/source-root/$folder"
  for file in "${files[@]}"; do
    cp -a "$release_folder/$file" "$work/control/source-root/$folder/"
  done
  (cd "$release_folder" && cp -a --parents "${indexes[@]}" "$work/control/source-root/$folder/")
  control=(--control-build "$work/control")
  echo "control: the release of $commit in build/release"
else
  echo "control: built by reprotest (no release of $commit made with" \
    "nothing uncommitted in build/release)"
fi

# Varied: all reprotest can vary as root on this machine, but for the user
# and group, which would need a second account. The time is varied by its
# time zone, not moved with faketime: a build that ran a year ahead would
# find its own files from the future. Only the files are compared, not the
# folders' dates and modes.
# The Windows files are signed as the release's were, given the same
# code-signing key: that signature is the same bytes for the same files.
key=${OSTRAND_CODESIGN_KEY-} cert=${OSTRAND_CODESIGN_CERT-}
[ -z "$key" ] || key=$(realpath -- "$key")
[ -z "$cert" ] || cert=$(realpath -- "$cert")
codesign=$(printf 'OSTRAND_CODESIGN_KEY=%q OSTRAND_CODESIGN_CERT=%q' "$key" "$cert")
reprotest --vary=-user_group --min-cpus=1 "${control[@]}" \
  --diffoscope-arg=--exclude-directory-metadata=yes \
  --store-dir="$work/artefacts" -s "$work/ostrand" \
  "DEB_BUILD_OPTIONS=nocheck OSTRAND_SIGNING_KEY= $codesign tools/release.sh --no-check $host $other" \
  "${made[*]}" -- null
