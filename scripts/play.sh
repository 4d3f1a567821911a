#!/usr/bin/env bash
# Sets up, builds and starts the game on its embedded defaults.
#   bash scripts/play.sh [options]          the desktop window when there is a display, else
#                                           the browser version (as --web)
#   bash scripts/play.sh --web [--port N]   the browser version, served on this machine's
#                                           network
#   bash scripts/play.sh --sim [options]    the headless simulator with the greedy autoplayer,
#                                           printing its timeline (`--sim --help` lists options)
# Options after it go to the program that runs (`--help` lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=""
case "${1:-}" in
  --web) mode=web; shift ;;
  --sim) mode=sim; shift ;;
esac
if [[ -z "$mode" ]]; then
  if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && "${CARLOT_DESKTOP:-1}" == "1" ]]; then
    mode=desktop
  elif [[ $# -eq 0 ]]; then
    mode=web
  else
    mode=sim
  fi
fi

if [[ "$mode" == "web" ]]; then
  port=8080
  if [[ "${1:-}" == "--port" && -n "${2:-}" ]]; then
    port="$2"
  fi
  bash scripts/build_web.sh -j "$(nproc)"
  exec node tools/web_server.mjs build/web/site --port "$port"
fi

bash scripts/setup.sh
if [[ "$mode" == "desktop" ]]; then
  cmake --preset release -DCARLOT_DESKTOP=ON >/dev/null
  cmake --build --preset release -j "$(nproc)" --target carlot
  exec ./build/release/carlot "$@"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target carlot-sim
exec ./build/release/carlot-sim "$@"
