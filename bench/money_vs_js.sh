#!/usr/bin/env bash
# The game's money type against the browser big-number library break_infinity.js, on the same
# values in one run: the C++ side is carlot_bench's BM_MoneyVsJs benchmarks (release build), the
# JavaScript side bench/money_vs_js.mjs under node. Prints nanoseconds per operation (medians)
# and how many times faster the money type is, against the targets.
#   bash bench/money_vs_js.sh [--bench PATH/TO/carlot_bench] [--runs N]
# break_infinity.js is only the yardstick here: npm puts it in build/money-js, outside the
# sources, and nothing the game ships uses it.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/release/carlot_bench
runs=9
while (($#)); do
  case "$1" in
    --bench) bench="$2"; shift ;;
    --runs) runs="$2"; shift ;;
    *) echo "money_vs_js.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  if [[ "$(id -u)" == "0" ]]; then
    echo "money_vs_js.sh: installing node and npm" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
  else
    echo "money_vs_js.sh: node and npm are missing; run: sudo apt-get install -y nodejs npm" >&2
    exit 2
  fi
fi
if ! command -v python3 >/dev/null; then
  echo "money_vs_js.sh: python3 is missing; run: sudo apt-get install -y python3" >&2
  exit 2
fi
if [[ ! -x "$bench" ]]; then
  echo "money_vs_js.sh: building $bench (release preset)" >&2
  cmake --preset release >/dev/null
  cmake --build --preset release --target carlot_bench -j "$(nproc)" >/dev/null
fi

library=build/money-js
if [[ ! -f "$library/node_modules/break_infinity.js/package.json" ]]; then
  mkdir -p "$library"
  npm install --prefix "$library" --no-audit --no-fund --no-save break_infinity.js@2.2.0 >&2
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The two sides take turns, one pass each per round, so a busy moment of a shared machine
# weighs on both alike; the medians over the rounds are compared.
for ((round = 0; round < runs; ++round)); do
  "$bench" --benchmark_filter='BM_MoneyVsJs' --benchmark_min_time=0.1 --benchmark_format=json \
    >"$tmp/cpp$round.json" 2>/dev/null
  node bench/money_vs_js.mjs "$library/node_modules" 1 >"$tmp/js$round.json"
done

python3 - "$tmp" "$runs" <<'EOF'
import json, statistics, sys

folder, runs = sys.argv[1], int(sys.argv[2])
cpp_runs, js_runs = {}, {}
for r in range(runs):
    for b in json.load(open(f"{folder}/cpp{r}.json"))["benchmarks"]:
        cpp_runs.setdefault(b["name"], []).append(b["real_time"])  # ns per operation
    for name, ns in json.load(open(f"{folder}/js{r}.json")).items():
        js_runs.setdefault(name, []).append(ns)
cpp = {name: statistics.median(times) for name, times in cpp_runs.items()}
js = {name: statistics.median(times) for name, times in js_runs.items() if name != "sink"}
print(f"medians of {runs} rounds, the two sides taking turns")

targets = {"Add": 10, "Sub": 5, "SubNegative": 5, "Mul": 10, "Div": 10, "Compare": 3,
           "Format": 5, "Parse": 5}
names = {"Add": "add", "Sub": "subtract", "SubNegative": "subtract, negative results",
         "Mul": "multiply", "Div": "divide", "Compare": "compare", "Format": "suffix format",
         "Parse": "parse"}
print(f"{'operation':28} {'values':6} {'ours ns':>9} {'break_infinity ns':>18} {'ratio':>7} "
      f"{'target':>7}")
missed = 0
for family in ("game", "wide"):
    for op, target in targets.items():
        name = f"BM_MoneyVsJs{op}/{family}"
        if name not in cpp or name not in js:
            continue
        ratio = js[name] / cpp[name]
        mark = "" if ratio >= target else "  below target"
        missed += ratio < target and family == "game"
        print(f"{names[op]:28} {family:6} {cpp[name]:9.2f} {js[name]:18.2f} {ratio:6.1f}x "
              f"{target:6}x{mark}")
print("game: amounts as a lot makes them (exponents mostly 0 to 12, now and then up to 51);"
      " wide: exponents 0 to 300")
sys.exit(1 if missed else 0)
EOF
