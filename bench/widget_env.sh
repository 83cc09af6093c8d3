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

# Window id of the visible panel of process $1, or nothing.
panel_window() {
  xdotool search --onlyvisible --pid "$1" --name '^quillmere$' 2>/dev/null | head -n 1 || true
}

# start_widget LOG: starts the program with its errors in LOG and waits for
# its panel; sets pid and win, or fails.
start_widget() {
  "$BIN" 2>"$1" &
  pid=$!
  win=""
  for _ in $(seq 1 300); do
    win="$(panel_window "$pid")"
    [ -n "$win" ] && return 0
    sleep 0.05
  done
  echo "no panel appeared"
  return 1
}

# Milliseconds since the epoch.
now_ms() {
  date +%s%3N
}
