#!/usr/bin/env bash
# Sets up, builds and starts the game on its embedded defaults: the desktop window when there is
# a display, else the headless simulator with the greedy autoplayer printing its timeline.
# Options after it go to the program that runs (`--help` lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && "${CARLOT_DESKTOP:-1}" == "1" ]]; then
  cmake --preset release -DCARLOT_DESKTOP=ON >/dev/null
  cmake --build --preset release -j "$(nproc)" --target carlot
  exec ./build/release/carlot "$@"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target carlot-sim
exec ./build/release/carlot-sim "$@"
