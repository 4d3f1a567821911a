#!/usr/bin/env bash
# Builds the browser version and runs its tests in Debian's Chromium (headless, a phone-sized
# touch screen). Options after it go to `node --test` (e.g. --test-name-pattern=reload).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build_web.sh -j "${CARLOT_JOBS:-$(nproc)}"
exec node --test --test-concurrency=1 "$@" tests/web/
