#!/usr/bin/env bash
# Builds the browser version (Emscripten, the `web` preset) into build/web/site: index.html,
# carlot.js, carlot.wasm and carlot.data. Options after it go to cmake --build (e.g. -j 2).
set -euo pipefail
cd "$(dirname "$0")/.."

CARLOT_WEB=1 bash scripts/setup.sh
# Debian's Emscripten runs its tools under node and finds their modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web >/dev/null
cmake --build --preset web "$@"
echo "Built build/web/site"
