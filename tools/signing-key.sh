#!/usr/bin/env bash
# Checks that KEY, an OpenPGP key of gpg's keyring (GNUPGHOME's, or
# ~/.gnupg), can sign a release now, before anything of the release is
# made or written, and prints the fingerprint of its primary key. It stops
# with the cause where KEY names no key or more than one, names a public
# key without its secret half, a revoked or expired key, or one with no
# usable signing (sub)key, and where gpg cannot sign with it: a key
# protected by a passphrase that gpg-agent has not been given, with no
# terminal to ask it on (at a terminal, the agent asks, and keeps it as
# long as its cache lasts).
#   signing-key.sh KEY
set -euo pipefail
key=${1:?usage: signing-key.sh KEY}
stop() {
  echo "signing key '$key': $*" >&2
  exit 1
}
# The key's public listing: its validity (field 2: r revoked, e expired)
# and the capabilities of the key as a whole (field 12, capitals: those
# some valid (sub)key has).
listing=$(gpg --batch --with-colons --list-keys -- "$key" 2>/dev/null) ||
  stop "gpg's keyring has no such key"
facts=$(awk -F: '
  $1 == "pub" { keys++; validity = $2; capabilities = $12; primary = 1 }
  $1 == "fpr" && primary { fingerprint = $10; primary = 0 }
  END { print keys + 0, validity, capabilities, fingerprint }' <<<"$listing")
read -r keys validity capabilities fingerprint <<<"$facts"
[ "$keys" = 1 ] ||
  stop "names $keys keys of gpg's keyring: give the fingerprint of one"
case $validity in
r) stop "is revoked" ;;
e) stop "has expired" ;;
esac
[[ $capabilities = *S* ]] ||
  stop "has no usable signing key: neither it nor a subkey signs (or each" \
    "that does has expired or been revoked)"
gpg --batch --list-secret-keys -- "$fingerprint" >/dev/null 2>&1 ||
  stop "is public only: gpg's keyring has not its secret half"

# A signature of a line of text (into a file of its own: gpg removes the
# file it was to write when it fails, /dev/null too), as the release's are made: at a terminal
# gpg-agent may ask the passphrase on it; without one it must not need to.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pinentry=(--pinentry-mode error)
if [ -t 0 ]; then
  GPG_TTY=$(tty)
  export GPG_TTY
  pinentry=()
fi
if ! status=$(echo "a trial signature" | gpg --batch "${pinentry[@]}" \
  --status-fd 1 --local-user "$key" --detach-sign --output "$work/signature" 2>&1); then
  case $status in
  *"No pinentry"* | *"Inappropriate ioctl"* | *"No passphrase"* | *"Bad passphrase"*)
    stop "is protected by a passphrase that gpg-agent has not been given," \
      "and there is no terminal to ask it on: run the release at a" \
      "terminal, or give gpg-agent the passphrase first (gpg-preset-passphrase)" ;;
  *) stop "gpg cannot sign with it: $(grep '^gpg: ' <<<"$status" || true)" ;;
  esac
fi
echo "$fingerprint"
