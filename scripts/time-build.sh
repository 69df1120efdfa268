#!/usr/bin/env bash
# Times `make test` on a fresh clone, phase by phase, without the compiler cache:
#
#   scripts/time-build.sh [REPOSITORY [COMMIT]]     (default: this checkout, HEAD)
#   scripts/time-build.sh --run [REPOSITORY [COMMIT]]
#                                                  what `make run` builds before the program starts
#
# Prints, for every phase of `make test` (make test-phases), its wall time and its CPU time
# (user + system of every process it ran), the load of the machine before and after, then the
# ten slowest translation units and the ten slowest tests. The wall time an idle machine
# would need is about the CPU time of the compile phases divided by the number of cores.
# mold links in a process it forks off, which the CPU time does not see (its wall time counts).
# The clone stays in /tmp (its path is printed) for a closer look; remove it afterwards.
set -uo pipefail

# Launcher of every compile in the timed clone: records the compile's wall time.
if [ "${1:-}" = --tu ]; then
  log="$2"
  shift 2
  start=$(date +%s%N)
  "$@"
  rc=$?
  end=$(date +%s%N)
  out=""
  prev=""
  for a in "$@"; do
    [ "$prev" = -o ] && out="$a"
    prev="$a"
  done
  echo "$(((end - start) / 1000000)) ${out#CMakeFiles/}" >>"$log"
  exit $rc
fi

run_only=0
if [ "${1:-}" = --run ]; then
  run_only=1
  shift
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
repo="${1:-$root}"
commit="${2:-HEAD}"
work=$(mktemp -d /tmp/lockdesk-time.XXXXXX)
git clone -q "$repo" "$work/src" && git -C "$work/src" checkout -q "$commit" || exit 1
cd "$work/src" || exit 1
export CCACHE_DISABLE=1
tulog="$work/tu.log"
: >"$tulog"
launcher="$work/src/scripts/time-build.sh;--tu;$tulog"
if [ $run_only -eq 1 ]; then
  phases="$(make -s run-phases 2>/dev/null || echo configure build)"
else
  phases="$(make -s test-phases)"
fi

echo "Clone: $work/src ($(git rev-parse --short HEAD)), $(nproc) cores"
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-16s %9s %9s %s\n' phase "wall s" "cpu s" status
TIMEFORMAT='%R %U %S'
total_wall=0
total_cpu=0
failed=0
for phase in $phases; do
  t=$({ time make "$phase" CMAKE_ARGS="-DCMAKE_C_COMPILER_LAUNCHER='$launcher' -DCMAKE_CXX_COMPILER_LAUNCHER='$launcher'" \
    >"$work/$phase.log" 2>&1; } 2>&1)
  rc=$?
  read -r wall user sys <<<"$(echo "$t" | tail -n 1)"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')
  status=ok
  [ $rc -eq 0 ] || { status="FAILED (see $work/$phase.log)"; failed=1; }
  printf '%-16s %9.1f %9.1f %s\n' "$phase" "$wall" "$cpu" "$status"
  total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN {print a + b}')
  total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN {print a + b}')
  [ $rc -eq 0 ] || break
done
printf '%-16s %9.1f %9.1f\n' total "$total_wall" "$total_cpu"
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Compiles: $(wc -l <"$tulog"), $(awk '{s += $1} END {printf "%.1f", s / 1000}' "$tulog") s in all"
echo
echo "Ten slowest translation units (wall s):"
sort -rn "$tulog" | head -n 10 | awk '{printf "  %7.1f  %s\n", $1 / 1000, $2}'
if [ $run_only -eq 0 ]; then
  echo
  echo "Ten slowest tests (s):"
  for phase in $phases; do
    awk -v phase="$phase" '/ Test +#[0-9]+: / && $NF == "sec" {
      for (i = 1; i <= NF; i++) if ($i ~ /^#[0-9]+:$/) name = $(i + 1)
      printf "%s %s %s\n", $(NF - 1), name, phase }' "$work/$phase.log"
  done | sort -rn | head -n 10 | awk '{printf "  %7.1f  %s (%s)\n", $1, $2, $3}'
  for phase in $phases; do
    grep -h -E '^[0-9]+% tests passed|^Total Test time' "$work/$phase.log" | sed "s/^/  $phase: /"
  done
fi
exit $failed
