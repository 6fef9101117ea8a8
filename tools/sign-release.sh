#!/usr/bin/env bash
# Lists a release folder that tools/release.sh filled, and signs it when
# given a key: makes its apt repository with apt-ftparchive (the folder is
# the repository's root: a Packages file per processor naming the .debs at
# its top, and the Release file with their checksums, beneath dists/; the
# names are tools/release-files.sh's), ends the release notes with a
# section saying whether and how the release is signed, and writes
# SHA256SUMS of every file at the top but SHA256SUMS and its signature.
# Given KEY, an OpenPGP key of gpg's keyring (GNUPGHOME's, or ~/.gnupg; its
# fingerprint is the surest name), it puts the key's public half in the
# folder and signs SHA256SUMS (SHA256SUMS.asc, detached and armoured) and
# the Release file (InRelease) with it; without one the release is
# unsigned, and it says so. All but the signatures is the same to the byte
# for the same files: dated the release (SOURCE_DATE_EPOCH, else the
# changelog's date), sorted. It replaces the files it makes, never writes
# into them, so it can sign a copy whose other files are links.
#   sign-release.sh FOLDER [KEY]
set -euo pipefail
root=$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
folder=$1 key=${2-}
released=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$root/debian/changelog" -STimestamp)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# put FILE PLACE: FILE of $work moved to PLACE, which is replaced.
put() { rm -f "$2" && mv "$1" "$2"; }
cd "$folder"
rm -rf dists "$keyring" "$sums_signature" SHA256SUMS

fingerprint=''
if [ -n "$key" ]; then
  # The fingerprint of the one key KEY names (of its primary key, when KEY
  # names a subkey).
  fingerprint=$({ gpg --with-colons --list-secret-keys -- "$key" 2>/dev/null ||
    true; } |
    awk -F: '$1 == "sec" { keys++; primary = 1 }
      $1 == "fpr" && primary { fingerprint = $10; primary = 0 }
      END { if (keys == 1) print fingerprint }')
  [ -n "$fingerprint" ] || {
    echo "sign-release: '$key' names no single secret key of gpg's keyring" >&2
    exit 1
  }
  # sign FILE OUTPUT [HOW]: FILE signed by the key, armoured; a detached
  # signature, or the signed text (--clearsign).
  sign() {
    gpg --quiet --local-user "$key" --digest-algo SHA512 --armor \
      "${3:---detach-sign}" --output "$work/signed" -- "$1"
    put "$work/signed" "$2"
  }
  gpg --armor --export --export-options export-minimal -- "$fingerprint" \
    >"$work/key"
  put "$work/key" "$keyring"
else
  echo "sign-release: no signing key given: the release and its apt" \
    "repository are unsigned" >&2
fi

# The repository: a Packages file per processor of the .debs here, sorted,
# and the Release file over them.
suite=dists/$apt_suite
mapfile -t arches < <(find . -maxdepth 1 -name '*.deb' -printf '%f\n' |
  sed 's/.*_//; s/\.deb$//' | LC_ALL=C sort -u)
for arch in "${arches[@]}"; do
  mkdir -p "$suite/$apt_component/binary-$arch"
  apt-ftparchive --arch "$arch" packages . |
    sed 's|^Filename: \./|Filename: |' >"$work/Packages"
  apt-sortpkgs "$work/Packages" >"$suite/$apt_component/binary-$arch/Packages"
done
fields=()
for field in Origin=ostrand Label=ostrand Suite="$apt_suite" \
  Components="$apt_component" Architectures="${arches[*]}" \
  Date="$(LC_ALL=C date -u -R -d "@$released")"; do
  fields+=(-o "APT::FTPArchive::Release::$field")
done
apt-ftparchive "${fields[@]}" release "$suite" >"$work/Release"
put "$work/Release" "$suite/Release"
[ -z "$key" ] || sign "$suite/Release" "$suite/InRelease" --clearsign

# The notes' last section, replaced when there is one.
{
  sed '/^## Signature$/,$d' "$notes" | sed '${/^$/d}'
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
      "$apt_suite $apt_component\` in \`/etc/apt/sources.list.d/ostrand.list\`."
  else
    echo "This release is unsigned: it was made without a signing key, so" \
      "it has no \`$sums_signature\`, and its apt repository (\`dists/\`)" \
      "has no \`InRelease\`, which apt refuses unless told to trust it." \
      "\`SHA256SUMS\` shows that a download is whole, not who made it."
  fi
} >"$work/notes"
put "$work/notes" "$notes"

find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name "$sums_signature" \
  -printf '%P\n' | LC_ALL=C sort | xargs sha256sum >"$work/SHA256SUMS"
put "$work/SHA256SUMS" SHA256SUMS
[ -z "$key" ] || sign SHA256SUMS "$sums_signature"
