#!/usr/bin/env bash
# Runs every benchmark under bench/ and prints one line per figure: "name: value unit".
set -euo pipefail
build="${1:-build-release}"
export QT_QPA_PLATFORM=offscreen
status=0
for b in $(find "$build/bench" -maxdepth 2 -type f -name "bench_*" -perm -u+x | sort); do
  [ -x "$b" ] || continue
  rc=0
  "$b" || rc=$?
  # 77: the benchmark cannot run on this machine and said why (e.g. no pcscd)
  [ "$rc" -eq 0 ] || [ "$rc" -eq 77 ] || status=1
done
exit $status
