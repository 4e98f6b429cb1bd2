#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS: runs every fuzz_* program in BUILD_DIR for SECONDS seconds,
# in parallel, each from its seed corpus tests/fuzz/corpus/<name> (copied, so seeds stay clean).
set -uo pipefail
build=$1; seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=(); names=()
for f in "$build"/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  mkdir -p "$work/$name"
  [ -d "$root/tests/fuzz/corpus/$name" ] && cp -r "$root/tests/fuzz/corpus/$name/." "$work/$name/"
  ASAN_OPTIONS=detect_leaks=0 "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$work/$name-" "$work/$name" >"$work/$name.log" 2>&1 &
  pids+=($!); names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: clean ($(grep -Eo '#[0-9]+' "$work/${names[$i]}.log" | tail -1) runs)"
  else
    echo "fuzz ${names[$i]}: FAILED"; tail -n 40 "$work/${names[$i]}.log"; status=1
  fi
done
rm -rf "$work"
exit $status
