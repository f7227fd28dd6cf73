#!/usr/bin/env bash
# Authenticode fixtures for the Win32 code-signature tests: a private CA, a code-signing
# certificate for "Tavrino Sistemas Ltda", a copy of the given program signed with it, and that
# signed copy altered after signing.
# Usage: make_signed_fixtures.sh <program.exe> <output folder>
set -euo pipefail
program=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Tavrino Teste CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=Tavrino Sistemas Ltda" \
  -keyout "$work/signer.key" -out "$work/signer.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
  >"$work/signer.ext"
openssl x509 -req -days 3650 -in "$work/signer.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -extfile "$work/signer.ext" -out "$work/signer.pem" 2>/dev/null

rm -f "$out/signed.exe"
osslsigncode sign -certs "$work/signer.pem" -ac "$work/ca.pem" -key "$work/signer.key" -h sha256 \
  -in "$program" -out "$out/signed.exe" >/dev/null
# One byte of the code changed: the signature no longer matches the file.
cp "$out/signed.exe" "$out/altered.exe"
printf 'X' | dd of="$out/altered.exe" bs=1 seek=2048 conv=notrunc status=none
