#!/usr/bin/env bash
# Runs one fuzz target for a fixed time on its corpus and says how far it got.
#
#   run-fuzz.sh TARGET SECONDS CORPUS DICTIONARY SEED...
#
# CORPUS is the working corpus (kept between runs, so it grows); each SEED, a
# file or a folder of files, is copied into it first. A crash, a leak or a
# sanitizer report fails the run and leaves the input that caused it beside
# the corpus (crash-*, leak-*, timeout-*, oom-*). SECONDS of 0 only replays
# the corpus.
set -euo pipefail
target=$1 seconds=$2 corpus=$3 dict=$4
shift 4
name=$(basename "$target")
mkdir -p "$corpus"
for seed in "$@"; do
  if [ -d "$seed" ]; then
    find "$seed" -maxdepth 1 -type f -exec cp -n {} "$corpus"/ \;
  elif [ -f "$seed" ]; then
    cp -n "$seed" "$corpus"/
  fi
done
artifacts="$(dirname "$corpus")/artifacts/$name-"
mkdir -p "$(dirname "$artifacts")"
args=(-artifact_prefix="$artifacts" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
[ -n "$dict" ] && args+=(-dict="$dict")
if [ "$seconds" = 0 ]; then
  args+=(-runs=0)
else
  args+=(-max_total_time="$seconds")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rc=0
"$target" "${args[@]}" "$corpus" >"$log" 2>&1 || rc=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
files=$(find "$corpus" -maxdepth 1 -type f | wc -l)
if [ "$rc" -ne 0 ]; then
  tail -n 40 "$log"
  echo "fuzz $name: FAILED (exit $rc) after ${runs:-?} executions; the input is under $(dirname "$artifacts")"
  exit 1
fi
echo "fuzz $name: ${runs:-0} executions in ${seconds} s, corpus of $files inputs"
