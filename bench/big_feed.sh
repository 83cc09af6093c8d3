#!/usr/bin/env bash
# A 1 MB unread.json replacing the demo feed of a running widget: it must be
# picked up by the next 2-second tick; the script reports when the main
# thread got busy after the write and how much CPU that burst took
# (decode, counts and re-render), and whether the panel changed.
#   bench/big_feed.sh   (RUNS=5)
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24" bash "$0" "$@"; fi
RUNS="${RUNS:-5}"

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
bench_home "$tmp"
state="$HOME/.claude/state/brindlet"

# Copies of the demo's unread items with their own keys, about 1 MB.
make_feed() {
  python3 - "$state/unread.json" "$1" "$2" <<'PY'
import json, sys, time
src, out, round_ = sys.argv[1], sys.argv[2], int(sys.argv[3])
d = json.load(open(src))
items, n = [], 0
while True:
    for it in d["unread"]:
        it = dict(it)
        it["key"] = "%s:%d:%d" % (it["key"], round_, n)
        items.append(it)
        n += 1
    doc = dict(d, unread=items, at=d["at"] + round_)
    text = json.dumps(doc, ensure_ascii=False)
    if len(text.encode()) >= 1 << 20:
        break
# A different count and age each round, so the panel has something to redraw.
items = items[: len(items) - round_]
text = json.dumps(dict(d, unread=items, at=time.time() - round_ * 7200), ensure_ascii=False)
open(out, "w").write(text)
print(len(items), len(text.encode()))
PY
}

start_widget "$tmp/err.log" || exit 1
sleep 3

for run in $(seq 1 "$RUNS"); do
  read -r count bytes < <(make_feed "$tmp/next.json" "$run")
  eval "$(xdotool getwindowgeometry --shell "$win")"
  "$ROOT/build/tests/xsnap" "$tmp/before.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  sleep 0.3
  # Sample the main thread every 2 ms from the write until 2.5 s later; a
  # burst is a run of samples that each added CPU time.
  python3 - "$pid" "$tmp/next.json" "$state/unread.json" >"$tmp/burst" <<'PY'
import os, sys, time
pid, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
def ns():
    return int(open("/proc/%s/schedstat" % pid).read().split()[0])
samples = []
t0 = time.monotonic()
os.replace(src, dst)
last = ns()
while time.monotonic() - t0 < 2.5:
    time.sleep(0.002)
    v = ns()
    samples.append((time.monotonic() - t0, v - last))
    last = v
# The largest burst: consecutive samples with CPU, gaps under 10 ms allowed.
best, cur, start, gap = (0, 0), 0, None, 0
for t, d in samples:
    if d > 0:
        if start is None: start = t
        cur += d
        gap = 0
    else:
        gap += 1
        if gap > 5 and start is not None:
            if cur > best[1]: best = (start, cur)
            cur, start = 0, None
if start is not None and cur > best[1]: best = (start, cur)
print("%.0f %.1f" % (best[0] * 1000, best[1] / 1e6))
PY
  read -r after_ms cpu_ms <"$tmp/burst"
  "$ROOT/build/tests/xsnap" "$tmp/after.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  changed=no
  cmp -s "$tmp/before.png" "$tmp/after.png" || changed=yes
  echo "run $run: $count items, $bytes bytes; picked up $after_ms ms after the write" \
    "(tick every 2000 ms); main-thread CPU of the tick ${cpu_ms} ms; panel redrawn: $changed"
done
