#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer), then checks formatting.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="$(nproc)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
bash scripts/format.sh --check
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --preset dev -j "$jobs" "$@"
