#!/usr/bin/env bash
# Regenerates the golden results that pin the game's behaviour: the simulator's timeline and its
# JSON summary (without the wall-clock figures) for fixed seeds, long enough to cross two run
# switches. `--check` compares instead of writing and fails on any difference.
#   bash scripts/golden.sh [--check] [--sim PATH/TO/carlot-sim]
# A change that alters these on purpose regenerates them in the same commit and says why.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=write
sim=build/release/carlot-sim
while (($#)); do
  case "$1" in
    --check) mode=check ;;
    --sim) sim="$2"; shift ;;
    *) echo "golden.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [[ ! -x "$sim" ]]; then
  echo "golden.sh: no simulator at $sim (build the release preset or pass --sim)" >&2
  exit 2
fi

minutes=60
out=tests/golden
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for seed in 1 7; do
  "$sim" --seed "$seed" --minutes "$minutes" --json --timeline "$tmp/seed${seed}_timeline.txt" \
    2>/dev/null |
    python3 -c 'import json, sys
d = json.load(sys.stdin)
for clock in ("wall_seconds", "speedup"):
    d.pop(clock, None)
print(json.dumps(d, indent=2, sort_keys=True))' >"$tmp/seed${seed}_summary.json"
done

if [[ "$mode" == write ]]; then
  mkdir -p "$out"
  cp "$tmp"/seed* "$out"/
  echo "golden results written to $out"
else
  diff -r -x README.md "$out" "$tmp" && echo "golden results unchanged"
fi
