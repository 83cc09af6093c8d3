#!/usr/bin/env bash
# CPU use of the widget while nothing changes, side by side in one run with
# a bare Qt window of the panel's size and the same window woken by an empty
# 2-second timer, as the widget's tick wakes it (bench/reference.cpp): each started
# in turn on the demo home (no collector scripts there) under Xvfb, left to
# settle, then sampled over SPAN seconds: its own user + system time and
# that of the children it waited for, and how often its main thread woke
# up. Medians of REPS rounds with the ratios.
#   bench/idle_cost.sh   (REPS=3 SETTLE=5 SPAN=60 PIN="taskset -c 2,3")
# Target: own plus children <= 0.05 % of one core.
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24" bash "$0" "$@"; fi
REPS="${REPS:-3}" SETTLE="${SETTLE:-5}" SPAN="${SPAN:-60}"
PIN="${PIN-taskset -c 2,3}"

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
bench_home "$tmp"
hz="$(getconf CLK_TCK)"

# Times the main thread of process $1 has been switched in (schedstat).
switches() {
  awk '{ print $3 }' "/proc/$1/schedstat"
}

# sample NAME: appends "own_ms all_ms span_ms switches" of $pid to $tmp/NAME.
sample() {
  sleep "$SETTLE" # start-up work has no observable end of its own
  local o0 a0 s0 m0 o1 a1 s1 m1
  o0="$(cpu_ticks "$pid")" a0="$(cpu_ticks_all "$pid")" s0="$(switches "$pid")" m0="$(now_ms)"
  sleep "$SPAN" # the span measured
  o1="$(cpu_ticks "$pid")" a1="$(cpu_ticks_all "$pid")" s1="$(switches "$pid")" m1="$(now_ms)"
  echo "$(((o1 - o0) * 1000 / hz)) $(((a1 - a0) * 1000 / hz)) $((m1 - m0)) $((s1 - s0))" >>"$tmp/$1"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

for rep in $(seq 1 "$REPS"); do
  start_widget "$tmp/err.log" || exit 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  sample quillmere
  start_reference "$tmp/ref.log" bare "$WIDTH" "$HEIGHT" || exit 1
  sample bare
  start_reference "$tmp/ref.log" ticking "$WIDTH" "$HEIGHT" || exit 1
  sample ticking
  echo "round $rep of $REPS done" >&2
done

python3 - "$tmp" "$REPS" "$hz" "$SPAN" <<'PY'
import statistics, sys
d, reps, hz, span = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
def med(name, f):
    return statistics.median(f(*[float(x) for x in l.split()]) for l in open("%s/%s" % (d, name)) if l.strip())
print("medians of %s rounds; the references measured in the same run" % reps)
print("%-36s %10s %12s %14s" % ("", "quillmere", "bare window", "2 s timer"))
own = lambda n: med(n, lambda o, a, ms, s: o / ms * 100)
alls = lambda n: med(n, lambda o, a, ms, s: a / ms * 100)
wake = lambda n: med(n, lambda o, a, ms, s: s / ms * 1000)
for what, f, form in (("own CPU (% of one core)", own, "%.3f"),
                      ("own plus children (% of one core)", alls, "%.3f"),
                      ("main-thread wake-ups per second", wake, "%.2f")):
    print("%-36s %10s %12s %14s" % ((what,) + tuple(form % f(n) for n in ("quillmere", "bare", "ticking"))))
print()
q, b, t = alls("quillmere"), alls("bare"), alls("ticking")
print("idle: %.3f %% of one core with children (target <= 0.05); a bare window %.3f %%; "
      "a bare window with a 2 s timer %.3f %%%s" % (q, b, t, " (%.1fx)" % (q / t) if t > 0 else ""))
print("(CPU is counted in clock ticks of %.0f ms: over %.0f s one tick is %.3f %%)"
      % (1000 / hz, span, 100 / hz / span))
PY
