#!/usr/bin/env bash
# Sets up, builds and starts the game on its embedded defaults. Until a screen front-end is
# built this plays the headless simulator with the greedy autoplayer and prints its timeline.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target carlot-sim
exec ./build/release/carlot-sim "$@"
