#!/usr/bin/env bash
# Signs a release package for the updater: writes <package>.sig beside it, the
# Ed25519 signature (64 raw bytes) of the whole file, made with the release
# key, and checks it against the key's public half. Publish both files in the
# download folder.
#
#   bash scripts/sign_update.sh KEY.pem zvw1100irn.zip [more packages...]
#   bash scripts/sign_update.sh --new-key KEY.pem    # a new key pair (private key file mode 0600)
#   bash scripts/sign_update.sh --public KEY.pem     # the public key as the updater takes it (64 hex digits)
#
# The updater knows the public key built in (updater/signature.h) or from the
# setting UpdatePublicKey; keep the private key file off the repository.
set -euo pipefail

public_hex() {
  openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \n'
  echo
}

case "${1:-}" in
  --new-key)
    [ $# -eq 2 ] || { echo "usage: $0 --new-key KEY.pem" >&2; exit 2; }
    [ ! -e "$2" ] || { echo "sign_update: $2 exists; not overwritten" >&2; exit 1; }
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
    public_hex "$2"
    ;;
  --public)
    [ $# -eq 2 ] || { echo "usage: $0 --public KEY.pem" >&2; exit 2; }
    public_hex "$2"
    ;;
  ""|-*)
    echo "usage: $0 KEY.pem PACKAGE.zip [PACKAGE.zip...] | --new-key KEY.pem | --public KEY.pem" >&2
    exit 2
    ;;
  *)
    key=$1
    shift
    [ $# -gt 0 ] || { echo "sign_update: no package named" >&2; exit 2; }
    pub=$(mktemp)
    trap 'rm -f "$pub"' EXIT
    openssl pkey -in "$key" -pubout -out "$pub"
    for package in "$@"; do
      [ -f "$package" ] && [ -r "$package" ] || { echo "sign_update: $package is not a readable file" >&2; exit 1; }
      # Signed beside the package under another name and put in place once it
      # verifies: a failure leaves no empty or cut signature, and an older one
      # stays as it was.
      sig=$(mktemp "$package.sig.XXXXXX")
      trap 'rm -f "$pub" "$sig"' EXIT
      openssl pkeyutl -sign -inkey "$key" -rawin -in "$package" -out "$sig" ||
        { echo "sign_update: $package could not be signed" >&2; exit 1; }
      openssl pkeyutl -verify -pubin -inkey "$pub" -rawin -in "$package" -sigfile "$sig" >/dev/null ||
        { echo "sign_update: the signature of $package does not verify" >&2; exit 1; }
      chmod 644 "$sig"
      mv -f "$sig" "$package.sig"
      echo "$package.sig"
    done
    ;;
esac
