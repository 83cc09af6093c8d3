# Shared by the widget benchmarks: a private copy of the demo home and the
# real program started on it. Source it; needs DISPLAY for start_widget.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

BIN="${BIN:-$ROOT/build/quillmere}"

# bench_home DIR: the demo home in DIR, past the first-run guide.
bench_home() {
  local dir="$1"
  demo_home "$dir/home"
  mkdir -p "$dir/home/.config/team.trondel.quillmere" "$dir/run"
  chmod 700 "$dir/run"
  echo '{"lang": 1, "onboarded": true}' >"$dir/home/.config/team.trondel.quillmere/defaults.json"
  export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/run"
}

# CPU ticks (user + system, all threads) of process $1.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Nanoseconds the main thread of process $1 has run.
main_ns() {
  awk '{ print $1 }' "/proc/$1/schedstat"
}

# Window id of the visible window of process $1 named $2 (the panel by
# default), or nothing. --all: xdotool otherwise takes a window that meets
# any one of the conditions, another program's included.
panel_window() {
  xdotool search --all --onlyvisible --pid "$1" --name "${2:-^quillmere$}" 2>/dev/null |
    head -n 1 || true
}

# wait_window PID NAME: waits up to 15 s for the window; prints its id.
wait_window() {
  local w=""
  for _ in $(seq 1 300); do
    w="$(panel_window "$1" "${2:-}")"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.05
  done
  return 1
}

# quiet_for SECONDS COUNTER PID: waits until COUNTER PID (a command that
# prints a CPU count) stays the same over SECONDS, at most 60 s.
quiet_for() {
  local last now
  last="$("$2" "$3")"
  for _ in $(seq 1 "$(awk -v s="$1" 'BEGIN { print int(60 / s) }')"); do
    sleep "$1"
    now="$("$2" "$3")"
    [ "$now" = "$last" ] && return 0
    last="$now"
  done
}

# settle PID: waits until the main thread of process PID has used no CPU
# for 0.5 s (at most 60 s), so a measurement starts after its work is done.
settle() {
  quiet_for 0.5 main_ns "$1"
}

# settle_all PID: waits until no thread of process PID has used CPU for
# 1.5 s: work handed to other threads is done, and a pool thread that ends a
# second after its last work (and takes its fonts along) has ended.
settle_all() {
  quiet_for 1.5 cpu_ticks "$1"
}

# Resident memory of process $1 in MB, one decimal.
rss_mb() {
  awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"
}

# CPU ticks of process $1 and of its children it has waited for.
cpu_ticks_all() {
  awk '{ print $14 + $15 + $16 + $17 }' "/proc/$1/stat"
}

# The bench's own reference programs (a bare window, a scroll area of
# rows, a list view with a delegate).
REF="${REF:-$ROOT/build/bench/bench_reference}"

# start_widget LOG: starts the program (under $PIN, a command prefix such
# as "taskset -c 2,3", when set) with its errors in LOG and waits for its
# panel; sets pid and win, or fails.
start_widget() {
  ${PIN:-} "$BIN" 2>"$1" &
  pid=$!
  win="$(wait_window "$pid" "")" && return 0
  echo "no panel appeared"
  return 1
}

# start_reference LOG MODE W H [FEED]: the same for a reference program.
start_reference() {
  local log="$1"
  shift
  ${PIN:-} "$REF" "$@" 2>"$log" &
  pid=$!
  win="$(wait_window "$pid" '^bench-reference$')" && return 0
  echo "no reference window appeared"
  return 1
}

# Milliseconds since the epoch.
now_ms() {
  date +%s%3N
}

# mapped_ms LOG: starts the program (under $PIN) with its errors in LOG;
# sets pid, win and ms, the milliseconds from exec to its visible panel, or
# fails.
mapped_ms() {
  local t0 t1
  t0="$(now_ms)"
  ${PIN:-} "$BIN" 2>"$1" &
  pid=$!
  win=""
  for _ in $(seq 1 3000); do
    win="$(panel_window "$pid")"
    [ -n "$win" ] && break
    sleep 0.005
  done
  t1="$(now_ms)"
  [ -n "$win" ] || return 1
  ms=$((t1 - t0))
}
