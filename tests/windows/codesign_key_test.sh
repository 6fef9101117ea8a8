#!/usr/bin/env bash
# tools/codesign-key.sh takes a code-signing key and certificate that can
# sign a reproducible release, printing the certificate's subject and
# fingerprint, and refuses each pair below with its cause: throwaway keys
# and certificates made by openssl (an expired one under faketime).
#   codesign_key_test.sh
set -uo pipefail
# shellcheck source=tests/checking.sh
source "$(dirname "$0")/../checking.sh"
cd "$work" || exit 1
# certificate NAME KEY-OPTION...: NAME.key and NAME.pem, a self-signed
# certificate valid for a day.
certificate() {
  local name=$1
  shift
  openssl req -x509 "$@" -nodes -keyout "$name.key" -out "$name.pem" \
    -days 1 -subj "/CN=ostrand $name" 2>/dev/null ||
    fail "openssl makes no certificate $name"
}
certificate good -newkey rsa:2048
certificate other -newkey rsa:2048
certificate elliptic -newkey ec -pkeyopt ec_paramgen_curve:P-256
faketime '-10 days' openssl req -x509 -newkey rsa:2048 -nodes -keyout old.key \
  -out old.pem -days 1 -subj "/CN=ostrand old" 2>/dev/null ||
  fail "openssl makes no certificate ten days old"
openssl pkey -in good.key -aes256 -passout pass:secret -out locked.key ||
  fail "openssl encrypts no key"

fingerprint=$(openssl x509 -in good.pem -noout -fingerprint -sha256)
printf '%s\n' "CN=ostrand good" "${fingerprint#*=}" >expected
if "$root/tools/codesign-key.sh" good.key good.pem >printed 2>&1; then
  cmp -s printed expected || fail "a good pair prints: $(<printed)"
else
  fail "a good pair is refused: $(<printed)"
fi
while IFS='|' read -r what key cert cause; do
  if "$root/tools/codesign-key.sh" "$key" "$cert" >/dev/null 2>refusal; then
    fail "$what is taken"
  elif [ "$(<refusal)" != "code-signing key and certificate: $cause" ]; then
    fail "$what is refused with: $(<refusal)"
  fi
done <<'CASES'
a key alone|good.key||OSTRAND_CODESIGN_KEY and OSTRAND_CODESIGN_CERT must name a key file and a certificate file together
a key for a certificate|good.key|good.key|good.key holds no certificate
another's key|other.key|good.pem|other.key is not the key of good.pem
an encrypted key|locked.key|good.pem|locked.key is no key, or is encrypted: give it unencrypted
an elliptic-curve key|elliptic.key|elliptic.pem|elliptic.key is no RSA key: only an RSA signature is the same at every signing, which a reproducible release needs
an expired certificate|old.key|old.pem|old.pem has expired
CASES
checked "the code-signing key and certificate"
