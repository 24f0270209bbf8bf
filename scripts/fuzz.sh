#!/usr/bin/env bash
# Runs every libFuzzer target (*_fuzz) in a folder for an even share of a total time, each from its
# seeds in <seeds>/<target name> when there are any.
#   scripts/fuzz.sh <targets folder> <seconds in all> <seeds folder> <crash folder>
# Fails when the folder holds no target, or when a target fails: then its whole report is printed
# and the input that made it fail is kept in the crash folder, which the step empties first so that
# what it holds comes from this run.
set -euo pipefail
(($# == 4)) || { echo "usage: $0 <targets folder> <seconds in all> <seeds folder> <crash folder>" >&2; exit 2; }
targets_dir=$1 total_seconds=$2 seeds_dir=$3 crash_dir=$4

shopt -s nullglob
targets=("$targets_dir"/*_fuzz)
if ((${#targets[@]} == 0)); then
  echo "no fuzz target in $targets_dir" >&2
  exit 1
fi
seconds=$((total_seconds / ${#targets[@]}))
((seconds > 0)) || seconds=1
mkdir -p "$crash_dir"
crash_dir=$(cd "$crash_dir" && pwd)
find "$crash_dir" -mindepth 1 -delete

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  echo "fuzzing $name for ${seconds}s"
  corpus=$(mktemp -d)
  log=$(mktemp)
  seeds=()
  [[ -d $seeds_dir/$name ]] && seeds=("$seeds_dir/$name")
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$crash_dir/$name-" \
    "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    tail -n 3 "$log"
  else
    cat "$log"
    echo "$name failed (status $status); what made it fail is kept in $crash_dir"
    failed+=("$name")
  fi
  rm -rf "$corpus" "$log"
done
if ((${#failed[@]})); then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
