#!/usr/bin/env bash
# ThreadSanitizer leg: the threaded tests of the serial port and WeighLib (reading threads, the
# price hand-over, stopping during reads) in a separate build.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target platform_tests weighlib_tests weighlib_pty_tests WeighLib

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
./build-tsan/bin/platform_tests --gtest_filter='SerialPort*'
./build-tsan/bin/weighlib_tests
./build-tsan/bin/weighlib_pty_tests
