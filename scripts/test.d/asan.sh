#!/usr/bin/env bash
# AddressSanitizer and UndefinedBehaviorSanitizer leg, in its own build (preset asan):
# - the agent's command server: the value parser, the HTTP server and its connections,
#   the printer outputs; with leak reports;
# - certificate settings, invoice signing and the signing commands: libxml2 trees moved between
#   documents, token sessions kept alive while their keys are in use. Leak reports are off there:
#   OpenSSL, xmlsec1 and the PKCS#11 module keep process-wide state until exit.
set -euo pipefail
cd "$(dirname "$0")/../.."

agent=(agent_tests agent_server_tests agent_print_tests)
signing=(platform_crypto_tests certificate_tests signing_tests signing_commands_tests)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc 2>/dev/null || echo 2)" --target Tavrino "${agent[@]}" \
  "${signing[@]}"

export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
for t in "${agent[@]}"; do
  ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}" ./build-asan/bin/"$t"
done
for t in "${signing[@]}"; do
  ASAN_OPTIONS="detect_leaks=0 ${ASAN_OPTIONS:-}" ./build-asan/bin/"$t"
done
