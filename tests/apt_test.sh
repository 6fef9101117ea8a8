#!/usr/bin/env bash
# Checks a release's signatures and its apt repository as a user takes
# them, on copies of the release folder that tools/index-release.sh signs
# with throwaway keys (a release made without a key is unsigned): the
# signature of SHA256SUMS verifies with the key the folder holds and fails
# for a SHA256SUMS changed by one byte, as sha256sum -c fails for an
# artefact changed by one; a key that cannot sign (expired, revoked, public
# only, without a signing key, or protected by a passphrase with no
# terminal to ask it on) stops the signing with its cause, the copy left
# as it was; and apt, in an empty root, given the repository
# as a file: source with that key (signed-by) by the line the release notes
# give, refuses it when another key signed it, installs ostrand, whose
# program then completes every dialogue case under chroot; upgrades it
# from the repository of a newer version (this machine's package with its
# version raised) at the same address; refuses an old copy of the
# repository whose signature has run out (Valid-Until); and purges it,
# leaving nothing of it in the root.
# As root (apt and dpkg install into the root, chroot).
#   apt_test.sh [DIR]     the release folder of this tree by default
set -uo pipefail
uid=$(id -u)
if [ "$uid" != 0 ]; then
  echo "apt_test: apt installs into an empty root, which takes root:" \
    "run it as root" >&2
  exit 1
fi
# shellcheck source=tests/checking.sh
source "$(dirname "$0")/checking.sh"
release=$(cd "${1:-$release_folder}" && pwd) || exit 1
host=$(dpkg --print-architecture)
host_deb=$(deb "$host")
now=$(date +%s)
# The signer's keyring and a user's: their gpg-agents end with the check.
signer=$work/signer user=$work/user
mkdir -m 700 "$signer" "$user"
finish() {
  local home
  for home in "$signer" "$user"; do GNUPGHOME=$home gpgconf --kill all; done
  rm -rf "$work"
}
trap finish EXIT
export GNUPGHOME=$signer

# newkey NAME [USAGE [EXPIRES [OPTION...]]]: a throwaway key of the
# signer's, a signing key by default; prints its fingerprint.
newkey() {
  gpg --batch --quiet --passphrase '' "${@:4}" --quick-gen-key \
    "$1 <$1@ostrand.example.org>" ed25519 "${2:-sign}" "${3:-never}" 2>/dev/null
  gpg --with-colons --list-keys "$1@ostrand.example.org" >"$work/listing" \
    2>/dev/null
  awk -F: '$1 == "fpr" { print $10; exit }' "$work/listing"
}
# copy FOLDER: a copy of the release in FOLDER, linked from the signed
# copy once there is one (tools/index-release.sh replaces what it makes).
copy() {
  if [ -d "$work/signed" ]; then cp -al "$work/signed" "$1"; else cp -a "$release" "$1"; fi
}
# sign FOLDER KEY [WHEN]: the release in FOLDER, signed with KEY (at WHEN,
# seconds since the epoch; now by default), with no terminal to ask a
# passphrase on.
sign() {
  OSTRAND_SIGNED_AT=${3:-$now} "$root/tools/index-release.sh" "$1" \
    "$2" </dev/null >/dev/null
}
# flip FILE: FILE with its middle byte changed.
flip() {
  local at byte
  at=$(($(stat -c %s "$1") / 2))
  byte=$(od -An -tu1 -j "$at" -N1 "$1" | tr -d ' ')
  # shellcheck disable=SC2059 # the format is the changed byte, in octal
  printf "\\$(printf %o $((255 - byte)))" |
    dd of="$1" bs=1 seek="$at" conv=notrunc status=none
}
key=$(newkey signer)
other=$(newkey other)
{ copy "$work/signed" && sign "$work/signed" "$key"; } || {
  fail "signing a copy"
  checked "the signatures and the apt repository of release $version"
  exit
}

# The user's checks, with the key the folder holds.
GNUPGHOME=$user gpg --batch --quiet --import "$work/signed/$keyring" 2>/dev/null ||
  fail "$keyring does not import"
# verify DIR: gpg's status lines of checking DIR's SHA256SUMS.
verify() {
  GNUPGHOME=$user gpg --batch --status-fd 1 --verify \
    "$1/$sums_signature" "$1/SHA256SUMS" 2>/dev/null
}
verify "$work/signed" >"$work/status"
grep -q "^\[GNUPG:\] VALIDSIG $key " "$work/status" ||
  fail "gpg --verify $sums_signature SHA256SUMS fails"
grep -qF "fingerprint \`$key\`" "$work/signed/$notes" ||
  fail "the notes of a signed release do not name its key's fingerprint"
mkdir "$work/changed"
cp "$work/signed/$sums_signature" "$work/signed/SHA256SUMS" \
  "$work/signed/$host_deb" "$work/changed/"
(cd "$work/changed" && sha256sum --quiet -c --ignore-missing SHA256SUMS) ||
  fail "sha256sum -c fails for $host_deb as released"
flip "$work/changed/$host_deb"
(cd "$work/changed" && sha256sum -c --ignore-missing SHA256SUMS >"$work/sums" 2>&1)
grep -qxF "$host_deb: FAILED" "$work/sums" ||
  fail "sha256sum -c passes $host_deb changed by one byte"
flip "$work/changed/SHA256SUMS"
verify "$work/changed" >"$work/status"
grep -q "^\[GNUPG:\] BADSIG " "$work/status" ||
  fail "gpg --verify passes a SHA256SUMS changed by one byte"

# Keys that cannot sign stop the signing before anything is written: each
# with its cause, the copy as it was.
long_ago=$(date -d '-2 years' +%Y%m%dT%H%M%S)
declare -A refused=()
refused[expired]=$(newkey expired sign 1y --faked-system-time "$long_ago")
refused[revoked]=$(newkey revoked)
sed 's/^:-----/-----/' "$signer/openpgp-revocs.d/${refused[revoked]}.rev" |
  gpg --batch --quiet --import 2>/dev/null || fail "revoking a key"
refused[public]=$(newkey public)
gpg --batch --yes --quiet --delete-secret-keys "${refused[public]}" 2>/dev/null ||
  fail "taking a key's secret half away"
refused[certifying]=$(newkey certifying cert)
refused[protected]=$(newkey protected sign never --pinentry-mode loopback \
  --passphrase secret)
cp -al "$work/signed" "$work/refused"
(cd "$work/refused" && find . -type f -exec sha256sum {} + | sort) >"$work/as-signed"
while IFS='|' read -r what cause; do
  "$root/tools/index-release.sh" "$work/refused" "${refused[$what]}" \
    </dev/null >/dev/null 2>"$work/refusal" && fail "a $what key signs the release"
  grep -qF "signing key '${refused[$what]}': $cause" "$work/refusal" ||
    fail "a $what key is refused without its cause: $(<"$work/refusal")"
  (cd "$work/refused" && find . -type f -exec sha256sum {} + | sort) |
    cmp -s - "$work/as-signed" || fail "a $what key's refusal changes the folder"
done <<'EOF'
expired|has expired
revoked|is revoked
public|is public only
certifying|has no usable signing key
protected|is protected by a passphrase
EOF

# An empty root of this machine's processor for apt and dpkg, the
# repository at one address, a link to the folder that is published.
box=$work/root
mkdir -p "$box"/etc/apt/{apt.conf.d,preferences.d,sources.list.d,keyrings} \
  "$box/var/lib/dpkg" "$box/var/cache/apt/archives/partial" "$box/var/log/apt"
: >"$box/var/lib/dpkg/status"
cat >"$box/etc/apt/apt.conf" <<EOF
Dir "$box/";
Dir::State::status "$box/var/lib/dpkg/status";
DPkg::Options { "--root=$box"; };
APT::Architectures { "$host"; };
APT::Sandbox::User "root";
EOF
# The key and the line the notes give, the root's folders and the address
# of the repository put in.
cp "$work/signed/$keyring" "$box/etc/apt/keyrings/"
sed -n "s|.*\`\(deb \[signed-by=/[^\`]*\)\`.*|\1|p" "$work/signed/$notes" |
  sed "s|=/etc/|=$box/etc/|; s| $published/latest | file:$work/published |" \
    >"$box/etc/apt/sources.list.d/ostrand.list"
grep -qx "deb \[signed-by=$box/.*\] file:$work/published $apt_suite $apt_component" \
  "$box/etc/apt/sources.list.d/ostrand.list" ||
  fail "the notes give no apt line: $(<"$box/etc/apt/sources.list.d/ostrand.list")"
# publish FOLDER: FOLDER at the repository's address.
publish() { ln -sfn "$1" "$work/published"; }
# in_root COMMAND...: apt-get COMMAND in the root, its output shown when it
# fails.
in_root() {
  APT_CONFIG=$box/etc/apt/apt.conf apt-get -q -y "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; return 1; }
}
installed() {
  dpkg-query --admindir="$box/var/lib/dpkg" -Wf '${Version} ${db:Status-Abbrev}' ostrand 2>/dev/null
}
# files: every path of the root but apt's and dpkg's own records.
files() { find "$box" -path "$box/var" -prune -o -print | sort; }

{ copy "$work/forged" && sign "$work/forged" "$other"; } || fail "signing a copy with another key"
publish "$work/forged"
if in_root update >/dev/null; then
  fail "apt-get update takes a repository signed by another key"
else
  # gpgv says NO_PUBKEY, sqv (apt 3) "Missing key".
  grep -qE 'NO_PUBKEY|Missing key' "$work/apt.log" ||
    fail "apt-get update refuses the repository signed by another key," \
      "but not for its key: $(<"$work/apt.log")"
fi

publish "$work/signed"
files >"$work/before"
{ in_root update && in_root install ostrand; } || fail "apt-get install ostrand"
state=$(installed)
[ "$state" = "$version ii " ] || fail "ostrand $version is not installed: $state"
echo "ostrand $version, installed by apt from the release's repository:"
"$here/cases/run.sh" chroot "$box" /usr/bin/ostrand || fail "dialogue cases"

newer=$version+1
{
  copy "$work/newer" &&
    dpkg-deb -R "$work/signed/$host_deb" "$work/repacked" &&
    sed -i "s/^Version: .*/Version: $newer/" "$work/repacked/DEBIAN/control" &&
    rm "$work/newer/$host_deb" &&
    dpkg-deb -b "$work/repacked" "$work/newer/ostrand_${newer}_$host.deb" >/dev/null &&
    sign "$work/newer" "$key"
} ||
  fail "making the repository of ostrand $newer"
publish "$work/newer"
{ in_root update && in_root upgrade; } || fail "apt-get upgrade"
state=$(installed)
[ "$state" = "$newer ii " ] ||
  fail "apt-get upgrade did not install ostrand $newer: $state"

# An old copy of the repository, signed when it was current, is refused
# once its signature has run out: it cannot hold the root at $version.
{ copy "$work/stale" &&
  sign "$work/stale" "$key" $((now - (valid_days + 1) * 86400)); } ||
  fail "signing an old copy"
publish "$work/stale"
if in_root update >/dev/null; then
  fail "apt-get update takes a copy of the repository whose signature has run out"
else
  grep -q "is expired" "$work/apt.log" ||
    fail "apt-get update refuses the old copy, but not as expired: $(<"$work/apt.log")"
fi
publish "$work/newer"

in_root purge ostrand || fail "apt-get purge ostrand"
state=$(installed)
{ [ -z "$state" ] && ! compgen -G "$box/var/lib/dpkg/info/ostrand.*"; } ||
  fail "dpkg still knows ostrand: $state"
files | diff "$work/before" - || fail "apt-get purge leaves files in the root"
checked "the signatures and the apt repository of release $version"
