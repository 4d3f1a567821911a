#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer), checks formatting, and builds and tests the browser version.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="$(nproc)"
desktop=ON
[[ "${CARLOT_DESKTOP:-1}" == "1" ]] || desktop=OFF
cmake --preset dev -DCARLOT_DESKTOP="$desktop" >/dev/null
cmake --build --preset dev -j "$jobs"
bash scripts/format.sh --check
# The browser version, built once, and its tests in headless Chromium (the whole suite only:
# arguments select CTest tests; CARLOT_WEB=0 leaves the browser out).
if [[ "${CARLOT_WEB:-1}" == "1" && $# -eq 0 ]]; then
  CARLOT_JOBS="$jobs" bash scripts/test_web.sh
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The desktop tests open windows: without a display they get a virtual one (Mesa's software GL).
if [[ "$desktop" == "ON" && -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset dev -j "$jobs" "$@"
fi
ctest --preset dev -j "$jobs" "$@"
