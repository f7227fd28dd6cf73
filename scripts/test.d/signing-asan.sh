#!/usr/bin/env bash
# Certificate settings, invoice signing and the signing commands under AddressSanitizer and
# UndefinedBehaviorSanitizer: libxml2 trees moved between documents, token sessions kept alive
# while their keys are in use. Leak reports are off: OpenSSL, xmlsec1 and the PKCS#11 module keep
# process-wide state until exit.
set -euo pipefail
cd "$(dirname "$0")/../.."
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRINO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan --target platform_crypto_tests certificate_tests signing_tests \
  signing_commands_tests -j "$(nproc 2>/dev/null || echo 2)"
export ASAN_OPTIONS="detect_leaks=0 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
for t in platform_crypto_tests certificate_tests signing_tests signing_commands_tests; do
  ./build-asan/bin/$t
done
