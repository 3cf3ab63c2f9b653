#!/usr/bin/env bash
# Runs one program (usually the game binary, headless) and checks what it did.
#
#   run_check.sh [checks] -- PROGRAM [ARGS...]
#
#   --rc N               the exit code the run must end with (default 0)
#   --expect REGEX       some line of the output (stdout and stderr) matches
#                        (a basic regular expression, as grep takes it); repeatable
#   --reject REGEX       no line of the output matches; repeatable
#   --fresh PATH         removed before the run (a data folder, a screenshot); repeatable
#   --env NAME=VALUE     set for the run only; repeatable
#   --before COMMAND     a shell command run before the program (after --fresh),
#                        e.g. to lay out a data folder; repeatable
#   --png FILE COLOURS SIZE
#                        after the run, FILE is a PNG of SIZE (WxH, or - for any)
#                        with at least COLOURS colours; checked by the program
#                        named by $QV_PNG_CHECK
#   --then COMMAND       a shell condition that must hold after the run; repeatable
#
# On failure it prints the last lines of the output and says which check failed.
# No pipefail: grep -q stops reading at the first match, which would count as
# a failure of the writer before it.
set -u

rc_want=0
expects=() rejects=() fresh=() envs=() befores=() thens=() pngs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rc) rc_want=$2; shift 2 ;;
    --expect) expects+=("$2"); shift 2 ;;
    --reject) rejects+=("$2"); shift 2 ;;
    --fresh) fresh+=("$2"); shift 2 ;;
    --env) envs+=("$2"); shift 2 ;;
    --before) befores+=("$2"); shift 2 ;;
    --png) pngs+=("$2|$3|$4"); shift 4 ;;
    --then) thens+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "run_check: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "run_check: no program to run" >&2; exit 2; }

run_once() {
  for p in "${fresh[@]}"; do rm -rf -- "$p"; done
  for cmd in "${befores[@]}"; do
    sh -c "$cmd" || { echo "run_check: could not prepare: $cmd" >&2; exit 1; }
  done
  out=$(env "${envs[@]}" "$@" 2>&1)
  rc=$?
}
run_once "$@"
# LeakSanitizer's own tracer, which stops every thread to look for leaks at
# exit, now and then crashes on a heavily loaded machine. That is the tool
# failing, not the program (a leak reads "detected memory leaks"): run again
# once from the same start.
if grep -q "LeakSanitizer has encountered a fatal error" <<<"$out" &&
  ! grep -q "detected memory leaks" <<<"$out"; then
  echo "run_check: LeakSanitizer's tracer failed; running again" >&2
  run_once "$@"
fi

fail() {
  printf '%s\n' "$out" | tail -n 8
  echo "run_check: $*" >&2
  exit 1
}
[ "$rc" -eq "$rc_want" ] || fail "exit code $rc, expected $rc_want"
for re in "${expects[@]}"; do
  grep -q -e "$re" <<<"$out" || fail "no line matches: $re"
done
for re in "${rejects[@]}"; do
  grep -q -e "$re" <<<"$out" && fail "a line matches what must not appear: $re"
done
for spec in "${pngs[@]}"; do
  IFS='|' read -r file colours size <<<"$spec"
  args=("$file" "$colours")
  [ "$size" = - ] || args+=("$size")
  "${QV_PNG_CHECK:?the PNG checker is not set}" "${args[@]}" || fail "picture check failed for $file"
done
for cond in "${thens[@]}"; do
  sh -c "$cond" || fail "condition failed: $cond"
done
printf '%s\n' "$out" | tail -n 3
exit 0
