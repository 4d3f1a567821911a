#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it runs apt-get itself; otherwise it
# prints the exact command to run and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
          nlohmann-json3-dev libglm-dev libstb-dev libsqlite3-dev clang-format)
# The desktop window (SDL2, OpenGL ES through EGL, OpenAL) and, for its tests, a virtual screen
# with Mesa's software GL. CARLOT_DESKTOP=0 sets up a headless-only machine.
if [[ "${CARLOT_DESKTOP:-1}" == "1" ]]; then
  packages+=(libsdl2-dev libgles-dev libegl-dev libopenal-dev xvfb xauth libgl1-mesa-dri
             libegl-mesa0)
fi
# Fuzzing (scripts/fuzz.sh sets CARLOT_FUZZ=1): clang and its runtime libraries with libFuzzer.
# The replay of the corpora in the test suite needs neither.
if [[ "${CARLOT_FUZZ:-0}" == "1" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

# The browser version: Emscripten builds it, Debian's Chromium runs its tests. CARLOT_WEB=0
# sets up a machine without it.
if [[ "${CARLOT_WEB:-1}" == "1" ]]; then
  packages+=(emscripten chromium)
  # Node with npm for the test driver; Debian's own npm only where no npm is on the PATH (a
  # NodeSource nodejs brings its own and conflicts with Debian's).
  if ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} > 0)); then
  if [[ "$(id -u)" == "0" ]]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# The browser tests' driver, playwright-core from npm, in the project's own folder
# (tests/web/node_modules, pinned by tests/web/package-lock.json); it drives Debian's Chromium
# and downloads no browser of its own.
if [[ "${CARLOT_WEB:-1}" == "1" && ! -f tests/web/node_modules/playwright-core/package.json ]]; then
  echo "Installing playwright-core into tests/web/node_modules" >&2
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
