#!/usr/bin/env bash
# AddressSanitizer and UndefinedBehaviorSanitizer leg, in its own build (preset asan), over the
# tests labelled asan: the agent's command server (the value parser, the HTTP server and its
# connections, the printer outputs), certificate settings, invoice signing and the signing commands
# (libxml2 trees moved between documents, token sessions kept alive while their keys are in use).
# Leaks are reported everywhere; tools/sanitizers/lsan.supp names the state that OpenSSL, xmlsec1,
# libxml2 and the PKCS#11 module keep until the process ends. The test preset asan sets the options.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target tests_asan
ctest --preset asan -L '^asan$' -j "$jobs"
