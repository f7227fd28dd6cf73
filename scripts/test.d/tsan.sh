#!/usr/bin/env bash
# ThreadSanitizer leg, in its own build (preset tsan), over the tests labelled tsan: the serial
# port and WeighLib (reading threads, the price hand-over, stopping during reads), credquery against
# the MQ simulator (its responder thread and the caller's MQGET wait share its queues), FirmSend's
# transfer and test-print threads, the updater's and the agent window's work off the window thread.
# Qt is not built with ThreadSanitizer: tools/sanitizers/tsan.supp names what it cannot see inside
# Qt. The test preset tsan sets the options.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target tests_tsan
ctest --preset tsan -L '^tsan$' -j "$jobs"
