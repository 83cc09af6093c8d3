#!/usr/bin/env bash
# CPU use of the widget while nothing changes: start it on the demo home
# under Xvfb, let it settle, then sample its user + system time.
#   bench/idle_cost.sh   (SETTLE=5 SPAN=60 seconds)
# Target: under 0.2 % of one core.
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24" bash "$0" "$@"; fi
SETTLE="${SETTLE:-5}" SPAN="${SPAN:-60}"

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
bench_home "$tmp"
"$BIN" 2>"$tmp/err.log" &
pid=$!
sleep "$SETTLE"
hz="$(getconf CLK_TCK)"
t0="$(cpu_ticks "$pid")" m0="$(now_ms)"
sleep "$SPAN"
t1="$(cpu_ticks "$pid")" m1="$(now_ms)"
awk -v t="$((t1 - t0))" -v hz="$hz" -v ms="$((m1 - m0))" 'BEGIN {
  cpu = t / hz * 1000
  printf "idle: %.0f ms CPU in %.1f s = %.3f %% of one core (target < 0.2 %%)\n", cpu, ms / 1000, cpu / ms * 100
}'
