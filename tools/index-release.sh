#!/usr/bin/env bash
# Makes the indexes of a release folder that tools/release.sh filled, and
# signs them when given a key: its apt repository, made by apt-ftparchive
# (the folder is the repository's root: a Packages file per processor
# naming the .debs at its top, and the Release file with their checksums,
# beneath dists/; the names are tools/release-files.sh's); the release
# notes' last section, saying whether and how the release is signed; and
# SHA256SUMS of every file at the top but SHA256SUMS and its signature.
# Given KEY, an OpenPGP key of gpg's keyring (GNUPGHOME's, or ~/.gnupg; its
# fingerprint is the surest name), checked first (tools/signing-key.sh),
# it puts the key's public half in the folder and signs SHA256SUMS
# (SHA256SUMS.asc, detached and armoured) and the Release file (InRelease)
# with it; without one the release is unsigned, and it says so.
# Signed, the Release file is dated when it is signed (OSTRAND_SIGNED_AT,
# seconds since the epoch, else now) and valid for $valid_days days
# (Valid-Until), after which apt refuses it: the published repository is
# signed again well within that (doc/developers.md says how often), so that
# an old copy of it cannot hold a user at an old release unseen. All else
# is the same to the byte for the same files: dated the release
# (SOURCE_DATE_EPOCH, else the changelog's date), sorted. Everything is
# made aside and put in place at the end, replacing the files it makes
# without writing into them (so it can sign a copy whose other files are
# links): a failure leaves the folder as it was, nothing half-signed.
# The release in FOLDER may be another than this tree's: its notes are
# the one file of their name there.
#   index-release.sh FOLDER [KEY]
set -euo pipefail
root=$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
folder=$1 key=${2-}
released=${SOURCE_DATE_EPOCH:-$released}
fingerprint=''
if [ -n "$key" ]; then
  fingerprint=$("$root/tools/signing-key.sh" "$key")
else
  echo "index-release: no signing key given: the release and its apt" \
    "repository are unsigned" >&2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$folder"
# The folder's own notes, whatever version this tree is at: a published
# folder is signed again from a checkout of a later one.
find . -maxdepth 1 -name "$notes_pattern" -printf '%P\n' >"$work/notes"
mapfile -t found <"$work/notes"
[ ${#found[@]} = 1 ] || {
  echo "index-release: $folder holds ${#found[@]} release notes," \
    "not one ($notes_pattern)" >&2
  exit 1
}
notes=${found[0]}
new=$work/new
mkdir "$new"
# sign FILE OUTPUT [HOW]: FILE signed by the key, armoured; a detached
# signature, or the signed text (--clearsign).
sign() {
  gpg --batch --quiet --local-user "$key" --digest-algo SHA512 --armor \
    "${3:---detach-sign}" --output "$2" -- "$1"
}
[ -z "$key" ] || gpg --batch --armor --export --export-options export-minimal \
  -- "$fingerprint" >"$new/$keyring"

# The repository: a Packages file per processor of the .debs here, sorted,
# and the Release file over them.
suite=dists/$apt_suite
find . -maxdepth 1 -name '*.deb' -printf '%f\n' >"$work/debs"
listed=$(sed 's/.*_//; s/\.deb$//' "$work/debs" | LC_ALL=C sort -u)
arches=()
[ -z "$listed" ] || mapfile -t arches <<<"$listed"
for arch in "${arches[@]}"; do
  mkdir -p "$new/$suite/$apt_component/binary-$arch"
  apt-ftparchive --arch "$arch" packages . >"$work/Packages"
  sed 's|^Filename: \./|Filename: |' "$work/Packages" >"$work/named"
  apt-sortpkgs "$work/named" >"$new/$suite/$apt_component/binary-$arch/Packages"
done
dated=$released
[ -z "$key" ] || dated=${OSTRAND_SIGNED_AT:-$(date +%s)}
date=$(LC_ALL=C date -u -R -d "@$dated")
fields=()
for field in Origin=ostrand Label=ostrand Suite="$apt_suite" \
  Components="$apt_component" Architectures="${arches[*]}" Date="$date"; do
  fields+=(-o "APT::FTPArchive::Release::$field")
done
(cd "$new" && apt-ftparchive "${fields[@]}" release "$suite") >"$work/Release"
if [ -n "$key" ]; then
  # After the date: apt-ftparchive counts a validity from its own clock.
  valid_until=$(LC_ALL=C date -u -R -d "@$((dated + valid_days * 86400))")
  sed -i "/^Date: /a Valid-Until: $valid_until" "$work/Release"
fi
mv "$work/Release" "$new/$suite/Release"
[ -z "$key" ] || sign "$new/$suite/Release" "$new/$suite/InRelease" --clearsign

# The notes' last section, replaced when there is one.
sed '/^## Signature$/,$d' "$notes" | sed '${/^$/d}' >"$new/$notes"
{
  echo
  echo "## Signature"
  echo
  if [ -n "$key" ]; then
    echo "\`$sums_signature\` signs \`SHA256SUMS\`, and \`$suite/InRelease\`" \
      "the apt repository of this folder, with the OpenPGP key" \
      "\`$keyring\`, fingerprint \`$fingerprint\`, the same for every" \
      "release. Check that fingerprint against the one the project" \
      "publishes, then a download with the key and its checksum:"
    echo
    echo "    gpg --import $keyring"
    echo "    gpg --verify $sums_signature SHA256SUMS"
    echo "    sha256sum -c --ignore-missing SHA256SUMS"
    echo
    echo "apt installs \`ostrand\` and upgrades it with each release from the" \
      "repository of the newest, given the key as" \
      "\`/etc/apt/keyrings/$keyring\` and the line" \
      "\`deb [signed-by=/etc/apt/keyrings/$keyring] $published/latest" \
      "$apt_suite $apt_component\` in \`/etc/apt/sources.list.d/ostrand.list\`." \
      "The repository's signature is valid for $valid_days days and renewed" \
      "where it is published before it runs out: apt refuses a copy whose" \
      "signature has run out, so that an old copy cannot keep you from a" \
      "newer release for longer than that unseen."
  else
    echo "This release is unsigned: it was made without a signing key, so" \
      "it has no \`$sums_signature\`, and its apt repository (\`dists/\`)" \
      "has no \`InRelease\`, which apt refuses unless told to trust it." \
      "\`SHA256SUMS\` shows that a download is whole, not who made it."
  fi
} >>"$new/$notes"

# SHA256SUMS of the files at the top as they will be: the new ones made
# here, the others as they are.
find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name "$sums_signature" \
  ! -name "$keyring" ! -name "$notes" -printf '%P\n' >"$work/files"
(cd "$new" && find . -maxdepth 1 -type f -printf '%P\n') >>"$work/files"
LC_ALL=C sort "$work/files" >"$work/sorted"
while read -r file; do
  if [ -f "$new/$file" ]; then sha256sum "$new/$file"; else sha256sum "$file"; fi
done <"$work/sorted" | sed "s|  $new/|  |" >"$new/SHA256SUMS"
[ -z "$key" ] || sign "$new/SHA256SUMS" "$new/$sums_signature"

# In place: what an earlier run made goes, what this one made comes.
rm -rf dists "$keyring" "$sums_signature" SHA256SUMS
for file in "$new"/*; do
  rm -f "${file##*/}"
  mv "$file" .
done
