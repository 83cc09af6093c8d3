#!/usr/bin/env bash
# The X server killed while the row thread measures a large feed's cards
# for a new width: Qt's X11 plugin ends the program with exit(1), and the
# threads are stopped before the statics they use go, so the status is 1,
# never a signal, run after run. Each run has an X server and a home of its
# own; a few run side by side, since most of a run is waiting for a tick.
#   display_lost_test.sh BIN [XSNAP] [OUTDIR]
# E2E_LOST_RUNS: how many runs (20); E2E_LOST_SIDE_BY_SIDE: how many at
# once (4). bench/display_lost_stress.sh runs it many more times.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"
RUNS="${E2E_LOST_RUNS:-20}"
SIDE_BY_SIDE="${E2E_LOST_SIDE_BY_SIDE:-4}"
# Enough cards that measuring them keeps the row thread busy past the loss.
large_feed "$STATE/unread.json" 3000

# own_x: an X server of the run's own, started as privatex.sh starts one;
# XSERVER is its pid.
own_x() {
  local fifo="$RUN_DIR/x-number" number
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN}x24" -nolisten tcp -noreset 3> "$fifo" \
    2>> "$RUN_DIR/x.log" &
  XSERVER=$!
  _e2e_pids+=("$XSERVER")
  if ! read -r -t 30 number < "$fifo"; then
    echo "Xvfb did not start:" >&2
    cat "$RUN_DIR/x.log" >&2
    return 1
  fi
  export DISPLAY=":$number" XAUTHORITY=/dev/null
}

# one_run N: in a subshell; a copy of the home, so that no start ends
# another run's program through the lock; the exit status in RUN_DIR/status.
one_run() {
  RUN_DIR="$E2E_TMP/run$1"
  mkdir -p "$RUN_DIR/run"
  chmod 700 "$RUN_DIR/run"
  cp -a "$E2E_TMP/home" "$RUN_DIR/home"
  export HOME="$RUN_DIR/home" XDG_CONFIG_HOME="$RUN_DIR/home/.config"
  export XDG_RUNTIME_DIR="$RUN_DIR/run"
  STATE="$HOME/.claude/state/brindlet"
  _e2e_pids=()
  trap 'for p in "${_e2e_pids[@]}"; do kill -KILL "$p" 2> /dev/null; done' EXIT
  own_x || return 1
  e2e_start || return 1
  # Another width each run: the cards are measured again.
  cmd "width $((400 + $1 % 2 * 60))" || return 1
  kill -KILL "$XSERVER"
  wait "$APP"
  echo "$?" > "$RUN_DIR/status"
}

for first in $(seq 1 "$SIDE_BY_SIDE" "$RUNS"); do
  for run in $(seq "$first" $((first + SIDE_BY_SIDE - 1))); do
    [ "$run" -le "$RUNS" ] && (one_run "$run") &
  done
  wait
done
statuses="$(for run in $(seq 1 "$RUNS"); do cat "$E2E_TMP/run$run/status" 2> /dev/null ||
  echo none; done | tr '\n' ' ')"
echo "exit statuses: $statuses"
check "every run ends with status 1 once its display is gone" \
  '[ "$(tr " " "\n" <<< "$statuses" | sort -u | xargs)" = 1 ]'

e2e_report
