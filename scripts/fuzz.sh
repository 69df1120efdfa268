#!/usr/bin/env bash
# Runs the fuzz targets of a sanitized build.
#   fuzz.sh BUILD SECONDS             every target for SECONDS from its corpus, then a summary
#   fuzz.sh --one BINARY CORPUS SCRATCH SECONDS
#                                     one target over CORPUS plus SECONDS of new inputs; what it
#                                     finds goes to SCRATCH (a crash as SCRATCH/crash-<hash>)
# Exits non-zero when a target crashed, with the reproducer's path: copy it into the target's
# corpus folder (tests/fuzz/corpus/<target>/) once fixed, so the suite keeps it.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

one() {
  local bin="$1" corpus="$2" scratch="$3" seconds="$4" name log rc execs crashes
  name="$(basename "$bin")"
  rm -rf "$scratch" && mkdir -p "$scratch/found" || return 1
  log="$scratch/log"
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/found" "$corpus" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  crashes=$(ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* 2>/dev/null)
  if [ $rc -ne 0 ] || [ -n "$crashes" ]; then
    tail -n 60 "$log"
    echo "$name: ${execs:-?} executions, CRASHED; reproducer: ${crashes:-see the log $log}"
    return 1
  fi
  echo "$name: ${execs:-?} executions, 0 crashes"
}

if [ "${1:-}" = "--one" ]; then
  shift
  one "$@"
  exit $?
fi

build="${1:?usage: fuzz.sh BUILD SECONDS}"
seconds="${2:-60}"
failed=0
summary=()
for bin in "$build"/tests/fuzz/fuzz_*; do
  name="$(basename "$bin")"
  [ -f "$bin" ] && [ -x "$bin" ] && [ "$name" != fuzz_seeds ] || continue
  line=$(one "$bin" "$root/tests/fuzz/corpus/$name" "$build/tests/fuzz/runs/$name" "$seconds")
  rc=$?
  echo "$line"
  summary+=("$(echo "$line" | tail -n 1)")
  [ $rc -eq 0 ] || failed=1
done
echo
echo "Fuzzing, $seconds s per target:"
printf '  %s\n' "${summary[@]}"
exit $failed
