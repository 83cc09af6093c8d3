#!/usr/bin/env bash
# The display killed right after a width change, while the row thread
# measures a large feed's cards, many times over: six launches side by side
# pinned to two cores, so that threads and the X server's end interleave in
# many ways. Every launch should end with status 1, the exit() Qt's X11
# plugin makes once the display is gone; 139 (SIGSEGV: a thread used what
# exit() destroyed) or 141 (SIGPIPE: a write to the dead X socket) is a
# fault. Prints the tally of exit statuses.
#   bench/display_lost_stress.sh [BIN] [LAUNCHES] [SIDE_BY_SIDE]
# BIN: build/quillmere; LAUNCHES: 200; SIDE_BY_SIDE: 6; CPUS: 0,1.
set -u
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(realpath "${1:-$ROOT/build/quillmere}")"
launches="${2:-200}"
side="${3:-6}"
cpus="${CPUS:-0,1}"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
echo "$launches launches of $BIN, $side side by side on CPUs $cpus"
start="$(date +%s)"
E2E_LOST_RUNS="$launches" E2E_LOST_SIDE_BY_SIDE="$side" QT_QPA_PLATFORM=xcb \
  taskset -c "$cpus" bash "$ROOT/tests/e2e/display_lost_test.sh" "$BIN" > "$log" 2>&1
echo "took $(($(date +%s) - start)) s"
statuses="$(sed -n 's/^exit statuses: //p' "$log")"
if [ -z "$statuses" ]; then
  echo "no statuses; the test said:"
  cat "$log"
  exit 1
fi
echo "exit status: launches"
tr ' ' '\n' <<< "$statuses" | sed '/^$/d' | sort | uniq -c | awk '{print "  " $2 ": " $1}'
# Signal deaths (128 + the signal) and launches that never got that far.
! tr ' ' '\n' <<< "$statuses" | grep -qvx '1\|'
