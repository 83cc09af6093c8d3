#!/usr/bin/env bash
# How long a SIGTERM takes to end the program while a large feed is read:
# the program starts on ITEMS varied notifications (bench/varied_feed.py,
# about 60 MB of unread.json at the default, under the 64 MB a snapshot may
# have), which it reads, decodes and builds rows for off the window's
# thread after its panel shows; SIGTERM is sent DELAYS milliseconds after
# the panel maps, so it lands in the decode, the counts or the row build.
# Side by side, a bare Qt window (bench/reference.cpp) gets the same signal
# at the same delay. Prints, for each delay, the milliseconds from the
# signal to the end of each process (medians and the widest) with the
# ratio, and the exit statuses seen.
#   bench/quit_read.sh   (ITEMS=85000 REPS=3 DELAYS="0 200 400 700 1000 1500 2200 3000"
#                         PIN="taskset -c 2,3")
# Target: every quit within 500 ms, at any delay.
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24 -noreset" bash "$0" "$@"; fi
ITEMS="${ITEMS:-85000}" REPS="${REPS:-3}"
DELAYS="${DELAYS:-0 200 400 700 1000 1500 2200 3000}"
PIN="${PIN-taskset -c 2,3}"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
bench_home "$tmp"
feed="$HOME/.claude/state/brindlet/unread.json"
bytes="$(python3 "$(dirname "${BASH_SOURCE[0]}")/varied_feed.py" "$feed" "$feed.new" 0 "$ITEMS")"
mv -f "$feed.new" "$feed"

python3 - "$BIN" "$REF" "$PIN" "$REPS" "$DELAYS" "$ITEMS" "$bytes" <<'PY'
import os, signal, statistics, subprocess, sys, time
binary, ref, pin, reps, delays, items, size = sys.argv[1:8]
pin, reps, delays = pin.split(), int(reps), [int(x) for x in delays.split()]

def window(pid, name):
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                          "--name", name], capture_output=True, text=True).stdout.split()
    return out[0] if out else None

# One launch: starts CMD, waits for its window, sends SIGTERM DELAY ms after
# it mapped; the milliseconds from the signal to the end, and the status.
def quit_ms(cmd, name, delay):
    p = subprocess.Popen(pin + cmd, stderr=subprocess.DEVNULL)
    t = time.monotonic()
    while window(p.pid, name) is None:
        if p.poll() is not None or time.monotonic() - t > 30:
            p.kill()
            p.wait()
            sys.exit("no window appeared for " + cmd[0])
        time.sleep(0.005)
    time.sleep(delay / 1000)
    t0 = time.monotonic()
    p.send_signal(signal.SIGTERM)
    try:
        status = p.wait(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()
        status = p.wait()
    return (time.monotonic() - t0) * 1000, status

# The panel's size, for the bare window.
p = subprocess.Popen(pin + [binary], stderr=subprocess.DEVNULL)
while (w := window(p.pid, "^quillmere$")) is None:
    time.sleep(0.05)
geo = dict(l.split("=") for l in subprocess.run(["xdotool", "getwindowgeometry", "--shell", w],
                                                capture_output=True, text=True).stdout.split())
p.kill()
p.wait()

q, r = {d: [] for d in delays}, {d: [] for d in delays}
statuses = {"quillmere": {}, "bare window": {}}
for rep in range(reps):
    for d in delays:
        ms, st = quit_ms([binary], "^quillmere$", d)
        q[d].append(ms)
        statuses["quillmere"][st] = statuses["quillmere"].get(st, 0) + 1
        ms, st = quit_ms([ref, "bare", geo["WIDTH"], geo["HEIGHT"]], "^bench-reference$", d)
        r[d].append(ms)
        statuses["bare window"][st] = statuses["bare window"].get(st, 0) + 1
    print("round %d of %d done" % (rep + 1, reps), file=sys.stderr)

med = statistics.median
print("%s items (%.1f MB unread.json), %d rounds; SIGTERM the given time after the window mapped"
      % (items, int(size) / 1e6, reps))
print("%-22s %14s %14s %14s %8s" % ("", "quillmere med", "quillmere max", "bare window med", "ratio"))
for d in delays:
    print("%-22s %14.0f %14.0f %14.0f %7.1fx"
          % ("after %d ms" % d, med(q[d]), max(q[d]), med(r[d]), med(q[d]) / max(med(r[d]), 0.1)))
allq, allr = [x for d in delays for x in q[d]], [x for d in delays for x in r[d]]
print("all delays: quillmere median %.0f ms, widest %.0f ms (target <= 500 ms); bare window median %.0f ms: %.1fx"
      % (med(allq), max(allq), med(allr), med(allq) / max(med(allr), 0.1)))
for name, seen in statuses.items():
    print("exit statuses, %s: %s" % (name, ", ".join("%d x%d" % (s, n) for s, n in sorted(seen.items()))))
PY
