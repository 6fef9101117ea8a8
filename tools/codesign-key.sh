#!/usr/bin/env bash
# Checks the code-signing key and certificate that the Windows files are
# signed with (tools/windows-downloads.sh, by osslsigncode), before
# anything of a release is made, and prints the certificate's subject and
# its SHA-256 fingerprint, a line each, for the release notes. It stops
# with the cause unless both are files, the certificate is one and has
# not expired, the key is its key, unencrypted (osslsigncode is asked no
# passphrase) and RSA (whose signature over the same bytes is the same
# bytes, so that a signed release is reproducible; an ECDSA signature
# differs at every signing).
#   codesign-key.sh KEY CERT    PEM files
set -euo pipefail
key=${1-} cert=${2-}
stop() {
  echo "code-signing key and certificate: $*" >&2
  exit 1
}
{ [ -f "$key" ] && [ -f "$cert" ]; } ||
  stop "OSTRAND_CODESIGN_KEY and OSTRAND_CODESIGN_CERT must name a key file" \
    "and a certificate file together"
certified=$(openssl x509 -in "$cert" -noout -pubkey 2>/dev/null) ||
  stop "$cert holds no certificate"
held=$(openssl pkey -in "$key" -passin pass: -pubout 2>/dev/null) ||
  stop "$key is no key, or is encrypted: give it unencrypted"
[ "$certified" = "$held" ] || stop "$key is not the key of $cert"
openssl rsa -in "$key" -passin pass: -noout 2>/dev/null ||
  stop "$key is no RSA key: only an RSA signature is the same at every" \
    "signing, which a reproducible release needs"
openssl x509 -in "$cert" -noout -checkend 0 >/dev/null ||
  stop "$cert has expired"
subject=$(openssl x509 -in "$cert" -noout -subject -nameopt RFC2253)
fingerprint=$(openssl x509 -in "$cert" -noout -fingerprint -sha256)
echo "${subject#subject=}"
echo "${fingerprint#*=}"
