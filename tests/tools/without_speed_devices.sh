#!/bin/bash
# The scripted games of BUILD run as shipped and with the speed devices DEVICES off (a list for
# LUMIVEX_WITHOUT), compared by compare_runs.sh: every screenshot, sound trace, log and saved file
# the same, and every test program ending as it did with the devices on. Exit status 77 (skipped)
# when no scripted game ran.
#
#   tests/tools/without_speed_devices.sh BUILD GAME_DIR DEVICES
set -u
if [ $# -ne 3 ] || [ -z "$3" ]; then
  echo "usage: $0 BUILD GAME_DIR DEVICES" >&2
  exit 2
fi
echo "speed devices off: $3"
out=$(AFTER_ENV="LUMIVEX_WITHOUT=$3" "$(dirname "$0")/compare_runs.sh" "$1" "$2" "$2")
status=$?
echo "$out"
if ! grep -qE '^(the same:|differences in) [1-9][0-9]* runs' <<< "$out"; then
  echo "no scripted game ran: nothing compared"
  exit 77
fi
# How each test program ended: the same on both sides.
if [ "$(grep '^before ' <<< "$out" | cut -d' ' -f2-)" != "$(grep '^after ' <<< "$out" | cut -d' ' -f2-)" ]; then
  echo "a test program ended otherwise with the speed devices off"
  exit 1
fi
exit $status
