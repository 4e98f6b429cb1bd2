#!/bin/bash
# Compares what two builds of the game do on the same input scripts: runs the scripted game tests
# of BUILD (the walk-throughs, the runs of the program and of its settings screen) once against
# each game folder, keeps every run's sound trace, exit status and written files, and lists the
# differences. Dates, memory figures and the runs' temporary folders are masked in the logs, and
# the date in a file's name is dropped. Exit status 0 when both builds did the same.
#
#   tests/tools/compare_runs.sh BUILD BEFORE_GAME_DIR AFTER_GAME_DIR [AFTER_BUILD]
#
# BUILD is a build folder with the test programs; a game folder holds lumivex and its data. With
# AFTER_BUILD the after side runs that folder's test programs, for a change of the tests or of
# their harness: the scripts are then not compared, only what the program did with them (a run's
# own log is the last in its folder), and a test that now runs the program fewer times (no
# longer a first run to find where a game ends) is compared on its last runs. AFTER_ENV holds
# NAME=VALUE words set for the after side's runs alone (LUMIVEX_WITHOUT=... runs them without
# speed devices).
set -u
if [ $# -ne 3 ] && [ $# -ne 4 ]; then
  echo "usage: $0 BUILD BEFORE_GAME_DIR AFTER_GAME_DIR [AFTER_BUILD]" >&2
  exit 2
fi
after_build=${4:-$1}
work=$(mktemp -d /tmp/lumivex-compare-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

for side in before after; do
  if [ $side = before ]; then dir=$2 build=$1 side_env=(); else dir=$3 build=$after_build side_env=(${AFTER_ENV:-}); fi
  mkdir -p "$work/$side"
  for t in test_game_walkthrough test_game_keyboard test_game_run test_game_settings_screen; do
    [ -x "$build/$t" ] || continue
    env "${side_env[@]}" LUMIVEX_GAME_DIR="$(realpath "$dir")" LUMIVEX_KEEP_RUNS="$work/$side" \
      SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/$t" > "$work/$side-$t.txt" 2>&1
    echo "$side $t: $(tail -n 1 "$work/$side-$t.txt")"
  done
  # Names without their dates (screenshots numbered in the order they were taken), logs without
  # what differs from run to run.
  # A folder can hold several logs (one per start): numbered in the order of their dates.
  find "$work/$side" -type f -name 'Log *.log' -printf '%h\n' | sort -u | while read -r d; do
    n=0
    for log in "$d"/Log\ *.log; do
      n=$((n + 1))
      mv "$log" "$d/Log-$n.log"
    done
  done
  find "$work/$side" -name status.txt | while read -r f; do
    n=0
    for shot in "$(dirname "$f")"/Lumivex\ *.bmp; do
      [ -e "$shot" ] || continue
      n=$((n + 1))
      mv "$shot" "$(dirname "$f")/screenshot-$n.bmp"
    done
  done
  find "$work/$side" -type f -name '*.log' -exec sed -i -E \
    -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}--[0-9]{2}-[0-9]{2}-[0-9]{2}/DATE/g' \
    -e 's#/tmp/lumivex-run-[A-Za-z0-9]+#ROOT#g' \
    -e 's/^(Free physical memory:).*/\1/' {} +
done

if [ $# -eq 4 ]; then
  find "$work/before" "$work/after" -name script.txt -delete
  # A run's folder also holds the logs of the test's earlier runs; its own is the last.
  find "$work/before" "$work/after" -name status.txt -printf '%h\n' | while read -r d; do
    n=$(find "$d" -maxdepth 1 -name 'Log-*.log' | wc -l)
    for ((k = 1; k < n; k++)); do rm -f "$d/Log-$k.log"; done
    [ "$n" -gt 1 ] && mv "$d/Log-$n.log" "$d/Log-1.log"
  done
  # Runs numbered from the end: the after side's last run against the before side's last run.
  for test in "$work/before"/*/; do
    name=$(basename "$test")
    before_runs=$(find "$test" -mindepth 1 -maxdepth 1 -type d | wc -l)
    after_runs=$(find "$work/after/$name" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | wc -l)
    extra=$((before_runs - after_runs))
    [ "$after_runs" -gt 0 ] && [ "$extra" -gt 0 ] || continue
    for ((n = 0; n < before_runs; n++)); do
      if [ $n -lt $extra ]; then rm -rf "${test:?}$n"; else mv "$test$n" "$test$((n - extra))"; fi
    done
  done
fi

runs=$(find "$work/after" -name status.txt | wc -l)
if diff -r "$work/before" "$work/after" > "$work/diff.txt"; then
  echo "the same: $runs runs"
  exit 0
fi
echo "differences in $runs runs:"
head -n 80 "$work/diff.txt"
exit 1
