#!/bin/sh
# Signs an update package for a build configured with BRELVANE_UPDATE_KEY.
#
#   tools/sign_package.sh KEY.pem PACKAGE      prints "signature=..." for the
#                                              descriptor's [file1] section
#   tools/sign_package.sh --public-key KEY.pem prints the value for
#                                              -DBRELVANE_UPDATE_KEY=...
#
# KEY.pem is an Ed25519 private key, made once with
#   openssl genpkey -algorithm ed25519 -out KEY.pem
# and kept away from the web server. Sign the very file the descriptor's url
# names (the cabinet when compressed=1), after its last change.
set -eu

OPENSSL=${OPENSSL:-openssl}

usage() {
  echo "usage: $0 KEY.pem PACKAGE | $0 --public-key KEY.pem" >&2
  exit 2
}

# The key must be Ed25519: another kind would sign something no build accepts.
check_key() {
  "$OPENSSL" pkey -in "$1" -noout -text 2>/dev/null | head -n 1 | grep -q '^ED25519 Private-Key' || {
    echo "$0: $1 is not an Ed25519 private key" >&2
    exit 1
  }
}

[ $# -eq 2 ] || usage
if [ "$1" = --public-key ]; then
  check_key "$2"
  # The DER form ends with the 32 bytes of the raw key.
  "$OPENSSL" pkey -in "$2" -pubout -outform DER | tail -c 32 | base64 -w 0
  echo
  exit 0
fi

check_key "$1"
[ -f "$2" ] || { echo "$0: no package $2" >&2; exit 1; }
signature=$("$OPENSSL" pkeyutl -sign -rawin -inkey "$1" -in "$2" | base64 -w 0)
[ ${#signature} -eq 88 ] || { echo "$0: signing failed" >&2; exit 1; }
echo "signature=$signature"
