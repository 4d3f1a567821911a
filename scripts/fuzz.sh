#!/usr/bin/env bash
# Runs the fuzz targets for a given time, several at once, and keeps new crash inputs.
#   bash scripts/fuzz.sh [--minutes M] [--jobs N] [TARGET ...]
#   bash scripts/fuzz.sh --merge [TARGET ...]
# Builds the fuzz preset (clang, AddressSanitizer, UndefinedBehaviorSanitizer), then runs every
# target of fuzz/targets (or the ones named) for M minutes each (default 10), N at a time
# (default 3). A finding (crash, broken property, leak, timeout, out of memory) is written to
# fuzz/crashes/<target>/, where the replay test picks it up from then on: mend the fault, keep
# the file. Inputs that reach new code go to build/fuzz/corpus/<target>, not into the tree, so
# the tree's seeds stay small. Prints one line per target: runs, runs per second, findings.
# --merge adds to fuzz/corpus/<target> the inputs of build/fuzz/corpus/<target> that reach code
# the tree's corpus does not (edges, not hit counts, so the corpus the tests replay stays small).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
jobs=3
merge=0
targets=()
while (($#)); do
  case "$1" in
    --minutes) minutes="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --merge) merge=1 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if ((${#targets[@]} == 0)); then
  for source in fuzz/targets/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

CARLOT_FUZZ=1 bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" $(printf ' --target carlot_fuzz_%s' "${targets[@]}")

if ((merge)); then
  for target in "${targets[@]}"; do
    mkdir -p "fuzz/corpus/$target" "build/fuzz/corpus/$target"
    before=$(ls "fuzz/corpus/$target" | wc -l)
    "build/fuzz/fuzz/carlot_fuzz_$target" -merge=1 -use_counters=0 "fuzz/corpus/$target" \
      "build/fuzz/corpus/$target" >"build/fuzz/merge_$target.log" 2>&1
    printf '%-18s %5s corpus files (%s added)\n' "$target" "$(ls "fuzz/corpus/$target" | wc -l)" \
      "$(($(ls "fuzz/corpus/$target" | wc -l) - before))"
  done
  exit 0
fi

out=build/fuzz/runs
mkdir -p "$out"
seconds=$(python3 -c "print(int(float('$minutes') * 60))")

# The target's dictionary option: its own tokens, and the common JSON ones for JSON readers
# (the data folder target reads the game data files, so it gets their tokens too).
dictionary() {
  local target="$1" dict="$out/$1.dict"
  : >"$dict"
  local own="$target"
  [[ "$target" == "data_folder" ]] && own="game_data"
  [[ -f "fuzz/dict/$own.dict" ]] && cat "fuzz/dict/$own.dict" >>"$dict"
  case "$target" in
    pref_import|stored_record|remote_settings|game_data|lot_layout|roads|vehicle_looks|game_save|\
    data_folder)
      cat fuzz/dict/json_common.dict >>"$dict" ;;
  esac
  [[ -s "$dict" ]] && echo "-dict=$dict"
  return 0
}

run() {
  local target="$1"
  local corpus="build/fuzz/corpus/$target" crashes="fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  local before
  before=$(ls "$crashes" | wc -l)
  # Findings are kept and the run goes on, so one fault does not hide the others.
  "build/fuzz/fuzz/carlot_fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 $(dictionary "$target") -artifact_prefix="$crashes/" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    "$corpus" "fuzz/corpus/$target" >"$out/$target.log" 2>&1 || true
  local after runs rate
  after=$(ls "$crashes" | wc -l)
  # The last progress line of the fork mode: "#RUNS: cov: ... exec/s RATE ...".
  runs=$( (grep -o '^#[0-9]*' "$out/$target.log" || true) | tail -1 | tr -d '#')
  rate=$(python3 -c "print(round(${runs:-0} / max(1, $seconds)))")
  printf '%-18s %4s min  %10s runs  %7s runs/s  %s new findings\n' "$target" "$minutes" \
    "${runs:-?}" "$rate" "$((after - before))" | tee -a "$out/summary.txt"
  ((after == before))
}

status=0
running=0
for target in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
