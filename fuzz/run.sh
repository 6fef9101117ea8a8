#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) on top of its saved inputs
# (the dialogue's also on top of the inputs of the dialogue cases).
# New inputs go to a scratch folder; copy any worth keeping into corpus/.
# A failing input is kept in build/fuzz/artifacts/RUN/, which the log names, so
# that it can be replayed. Prints the executions made; exits non-zero when a
# target finds a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=build/fuzz/artifacts/$(date +%Y%m%d-%H%M%S)
mkdir -p "$artifacts"

for target in integer_get dialogue; do
  mkdir -p "$scratch/$target"
  options=(-max_total_time="$seconds" -print_final_stats=1
           -artifact_prefix="$artifacts/")
  seeds=("fuzz/corpus/$target")
  [ "$target" != dialogue ] || seeds+=(tests/cases)
  if ! "build/fuzz/fuzz/${target}_fuzz" "${options[@]}" \
      "$scratch/$target" "${seeds[@]}" >"$scratch/log" 2>&1; then
    tail -n 40 "$scratch/log"
    for crash in "$artifacts"/*; do
      [ -e "$crash" ] && { echo "failing input: $crash"; od -c "$crash" | head; }
    done
    echo "replay: build/fuzz/fuzz/${target}_fuzz <failing input>"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/log")
  found=$(find "$scratch/$target" -type f | wc -l)
  echo "fuzz $target: $runs executions in ${seconds}s, $found new inputs, no failure"
done
