#!/usr/bin/env bash
# ThreadSanitizer leg, in its own build (preset tsan):
# - the serial port and WeighLib: reading threads, the price hand-over, stopping during reads;
# - credquery against the MQ simulator: the simulator's responder thread and the caller's MQGET
#   wait share its queues.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc 2>/dev/null || echo 2)" --target platform_tests \
  weighlib_tests weighlib_pty_tests WeighLib credquery mqsim credquery_tests

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
./build-tsan/bin/platform_tests --gtest_filter='SerialPort*'
./build-tsan/bin/weighlib_tests
./build-tsan/bin/weighlib_pty_tests
./build-tsan/bin/credquery_tests
