#!/usr/bin/env bash
# credquery against the MQ simulator under ThreadSanitizer: the simulator's responder thread and the
# caller's MQGET wait share its queues.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target credquery mqsim credquery_tests -j "$(nproc 2>/dev/null || echo 2)"
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ./build-tsan/bin/credquery_tests
