#!/usr/bin/env bash
# The widget on a 50,000-item feed (about 35 MB of unread.json), side by
# side in one run with a list view with a delegate over the same items
# (bench/reference.cpp), both pinned to the same two cores; the list view
# takes the same tab switches, widths and feed replacements through a
# command file of its own, the plain way, on its window's thread:
#   - the feed file replaced: picked up by the 2-second tick, read off the
#     window's thread; the main thread's longest unbroken busy stretch and
#     its CPU from the write until it is quiet again;
#   - tab switches (through the command file) into the Inbox and into each
#     small tab: main-thread CPU and the longest unbroken stretch;
#   - the panel made wider and back: the same two figures; five new widths
#     in one command file against one: CPU of every thread;
#   - a render of the Inbox with nothing changed (the Inbox chosen again);
#   - start-up to a mapped panel, against the demo home's in the same run;
#   - RSS after the first render, and after scrolling to the end and back
#     (CLICKS wheel steps down and up in one go, bench/wheel_burst.py),
#     against the list view's holding every text; the wheel steps taken a
#     second, from the first sent until the window's thread is idle, and a
#     second of the window thread's CPU, against the list view's.
# Main-thread CPU from /proc/PID/task/PID/schedstat; a busy stretch is the
# time the main thread stayed running or runnable (its state in
# /proc/PID/task/PID/stat, sampled every millisecond) without going back to
# sleep in the event loop.
#   bench/large_feed.sh   (ITEMS=50000 REPS=3 CLICKS=auto PIN="taskset -c 2,3")
# Targets at 50,000 items: feed replaced <= 100 ms unbroken; into the Inbox
# <= 150 ms CPU; into a small tab <= 30 ms CPU; the Inbox again <= 50 ms
# CPU; five widths <= 1.3x the CPU of one; start-up <= 1.5x the demo
# home's; RSS <= 1.2x the list view after the first render and <= 1.3x
# after the end and back; wheel steps taken a second >= 0.5x the list
# view's.
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24 -noreset" bash "$0" "$@"; fi
ITEMS="${ITEMS:-50000}" REPS="${REPS:-3}"
CLICKS="${CLICKS:-$((ITEMS * 5 / 2))}"
PIN="${PIN-taskset -c 2,3}"

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
bench_home "$tmp"
echo '{"lang": 1, "onboarded": true, "devCommands": true}' \
  >"$HOME/.config/team.trondel.quillmere/defaults.json"
state="$HOME/.claude/state/brindlet"
feed="$state/unread.json"

# make_feed OUT ROUND: ITEMS notifications modelled on the demo's, with
# titles and bodies as varied as real ones (bench/varied_feed.py): Korean
# and English, one word to several paragraphs, code spans and long
# unbreakable words, no two alike, so no two cards share a height
# measurement; every fourth a reply on the user's own items so threads form.
make_feed() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/varied_feed.py" "$state/unread.json.demo" "$1" "$2" "$ITEMS"
}
cp "$feed" "$feed.demo"
bytes="$(make_feed "$feed" 0)"

# sample SECONDS CMD...: runs CMD, then samples the main thread every
# millisecond until no thread of the process has used CPU for 0.5 s (at
# most SECONDS), so work handed to other threads and its render count;
# prints "CPU_MS LONGEST_MS ALL_MS": the main thread's CPU from CMD on
# (schedstat), its longest stretch without going back to sleep in the event
# loop (the thread's state running or runnable in every sample of the
# stretch), and the CPU of every thread of the process.
sample() {
  local limit="$1"
  shift
  python3 - "$pid" "$limit" "$@" <<'PY'
import os, subprocess, sys, time
pid, limit, cmd = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
task = "/proc/%s/task/%s/" % (pid, pid)
def cpu():
    return int(open(task + "schedstat").read().split()[0])
def all_cpu():
    total = 0
    for t in os.listdir("/proc/%s/task" % pid):
        try:
            total += int(open("/proc/%s/task/%s/schedstat" % (pid, t)).read().split()[0])
        except OSError:
            pass
    return total
def process_cpu():
    # Every thread's, those that ended included (the pool threads expire).
    f = open("/proc/%s/stat" % pid).read()
    f = f[f.rindex(")") + 2:].split()
    return (int(f[11]) + int(f[12])) * 1e9 / os.sysconf("SC_CLK_TCK")
def running():
    stat = open(task + "stat").read()
    return stat[stat.rindex(")") + 2] == "R"
c0 = cpu()
p0 = process_cpu()
subprocess.run(cmd, check=True)
longest, since = 0.0, None
last_cpu, last_all = c0, all_cpu()
quiet_since = start = time.monotonic()
while time.monotonic() - start < limit:
    now = time.monotonic()
    if running():
        if since is None:
            since = now
        longest = max(longest, now - since)
    else:
        since = None
    c, a = cpu(), all_cpu()
    last_cpu = c
    if a != last_all:
        last_all, quiet_since = a, now
    elif now - quiet_since > 0.5 and now - start > 2.5:
        break
    time.sleep(0.001)
print("%.1f %.1f %.1f" % ((last_cpu - c0) / 1e6, longest * 1000, (process_cpu() - p0) / 1e6))
PY
}

# scroll_memory NAME: RSS after the first render; then, of the end and
# back, "peak after lag rate capacity" (bench/wheel_burst.py).
scroll_memory() {
  settle_all "$pid"
  local first
  first="$(rss_mb "$pid")"
  echo "$first $(python3 "$(dirname "${BASH_SOURCE[0]}")/wheel_burst.py" "$pid" "$win" "$CLICKS" 1)" \
    >>"$tmp/$1.mem"
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# mapped LOG: milliseconds from exec to a visible panel.
mapped() {
  mapped_ms "$1" || { stop; return 1; }
  echo "$ms"
  stop
}

# to FILE TEXT: a command line for sample that writes TEXT to the command
# file FILE whole.
to() {
  printf "printf '%s' >'%s.new'; mv -f '%s.new' '%s'" "$2" "$1" "$1" "$1"
}

# actions NAME CMDS ROUND: the tab switches, widths and feed replacements,
# through the command file CMDS, into $tmp/NAME.*; the same for the widget
# and the list view.
tabs=(1 0 2 0 3 0 4 0 5 0)
actions() {
  local name="$1" cmds="$2" round="$3"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  size=("$WIDTH" "$HEIGHT")
  settle "$pid"
  for t in "${tabs[@]}"; do
    echo "$t $(sample 10 bash -c "$(to "$cmds" "tab $t\n")")" >>"$tmp/$name.tabs"
  done
  # The Inbox chosen again: a render with nothing changed.
  for _ in 1 2 3; do
    echo "$(sample 10 bash -c "$(to "$cmds" 'tab 0\n')")" >>"$tmp/$name.again"
  done
  # A new width: the cards measured again.
  for width in $((size[0] + 60)) "${size[0]}"; do
    echo "$(sample 20 bash -c "$(to "$cmds" "width $width\n")")" >>"$tmp/$name.width"
  done
  # Five new widths in one command file, as a drag makes them.
  five="$(for d in 10 20 30 40 50; do printf 'width %d\\n' $((size[0] + d)); done)"
  echo "$(sample 30 bash -c "$(to "$cmds" "$five")")" >>"$tmp/$name.five"
  echo "$(sample 20 bash -c "$(to "$cmds" "width ${size[0]}\n")")" >>"$tmp/$name.width"
  for n in 1 2; do
    make_feed "$tmp/next.json" "$((round + n))" >/dev/null
    echo "$(sample 20 mv -f "$tmp/next.json" "$feed")" >>"$tmp/$name.replace"
  done
}

for rep in $(seq 1 "$REPS"); do
  # Start-up: the demo home's feed, then the large one, one after the other.
  cp "$feed.demo" "$feed"
  demo_ms="$(mapped "$tmp/err.log")" || exit 1
  make_feed "$feed" 0 >/dev/null
  large_ms="$(mapped "$tmp/err.log")" || exit 1
  echo "$demo_ms $large_ms" >>"$tmp/startup"
  start_widget "$tmp/err.log" || exit 1
  actions q "$state/widget-cmd" $((rep * 10))
  stop
  start_reference "$tmp/ref.log" listview "${size[@]}" "$feed" "$tmp/ref-cmd" || exit 1
  actions ref "$tmp/ref-cmd" $((rep * 10 + 2))
  stop
  start_widget "$tmp/err.log" || exit 1
  scroll_memory quillmere
  stop
  start_reference "$tmp/ref.log" listview "${size[@]}" "$feed" || exit 1
  scroll_memory listview
  stop
  echo "round $rep of $REPS done" >&2
done

python3 - "$tmp" "$REPS" "$ITEMS" "$bytes" <<'PY'
import statistics, sys
d, reps, items, size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
def rows(name):
    return [[float(x) for x in l.split()] for l in open("%s/%s" % (d, name)) if l.strip()]
med = statistics.median
print("%d items (%.1f MB unread.json); %s rounds, the list view measured in the same run"
      % (items, size / 1e6, reps))
def ratio(a, b):
    return "%.2fx" % (a / b) if b > 0 else "-"
print("medians; the list view doing the same through its own command file, on its window's thread")
print("%-52s %10s %10s %7s" % ("", "quillmere", "list view", "ratio"))
def line(what, a, b, target=""):
    print("%-52s %10.0f %10.0f %7s %s" % (what, a, b, ratio(a, b), target))
def both(name):
    return rows("q." + name), rows("ref." + name)
rep, ref_rep = both("replace")
line("feed replaced: longest unbroken (ms)", med(r[1] for r in rep), med(r[1] for r in ref_rep),
     "(target <= 100 ms; widget %.0f-%.0f)" % (min(r[1] for r in rep), max(r[1] for r in rep)))
line("feed replaced: main-thread CPU (ms)", med(r[0] for r in rep), med(r[0] for r in ref_rep))
print("  each replacement, longest unbroken (ms): " + " ".join("%.0f" % r[1] for r in rep))
tabs, ref_tabs = both("tabs")
for name, pick in (("into the Inbox", lambda t: t == 0), ("into a small tab", lambda t: t != 0)):
    q, l = [r for r in tabs if pick(r[0])], [r for r in ref_tabs if pick(r[0])]
    line("tab switch %s: CPU (ms)" % name, med(r[1] for r in q), med(r[1] for r in l),
         "(target <= 30 ms)" if name.endswith("tab") else "")
    line("tab switch %s: longest unbroken (ms)" % name, med(r[2] for r in q), med(r[2] for r in l))
for t in (1, 2, 3, 4, 5):
    line("  tab %d: CPU (ms)" % t, med(r[1] for r in tabs if r[0] == t), med(r[1] for r in ref_tabs if r[0] == t))
again, ref_again = both("again")
line("the Inbox again, nothing changed: CPU (ms)", med(r[0] for r in again), med(r[0] for r in ref_again),
     "(target <= 50 ms)")
wid, ref_wid = both("width")
line("width changed: longest unbroken (ms)", med(r[1] for r in wid), med(r[1] for r in ref_wid))
line("width changed: main-thread CPU (ms)", med(r[0] for r in wid), med(r[0] for r in ref_wid))
line("width changed: every thread's CPU (ms)", med(r[2] for r in wid), med(r[2] for r in ref_wid))
five, ref_five = both("five")
line("five widths in a row: every thread's CPU (ms)", med(r[2] for r in five), med(r[2] for r in ref_five))
line("five widths in a row: main-thread CPU (ms)", med(r[0] for r in five), med(r[0] for r in ref_five))
print("five widths against one: %s (target <= 1.3x), the list view's %s"
      % (ratio(med(r[2] for r in five), med(r[2] for r in wid)),
         ratio(med(r[2] for r in ref_five), med(r[2] for r in ref_wid))))
st = rows("startup")
print("start-up to a mapped panel: %.0f ms (median), demo home %.0f ms in the same run: %.2fx (target <= 1.5x)"
      % (med(r[1] for r in st), med(r[0] for r in st), med(r[1] for r in st) / med(r[0] for r in st)))
q, l = rows("quillmere.mem"), rows("listview.mem")
for col, what in ((0, "RSS after the first render"), (2, "RSS after the end and back"),
                  (1, "RSS at the peak of the end and back")):
    a, b = med(r[col] for r in q), med(r[col] for r in l)
    print("%s: %.1f MB, list view %.1f MB: %.2fx" % (what, a, b, a / b))
print("  each round, after the end and back: " +
      "; ".join("%.1f MB against %.1f MB" % (a[2], b[2]) for a, b in zip(q, l)))
for col, what in ((4, "wheel steps taken a second"), (5, "wheel steps a second of window-thread CPU")):
    a, b = med(r[col] for r in q), med(r[col] for r in l)
    print("%s: %.0f, list view %.0f: %.2fx (target >= 0.5x)" % (what, a, b, a / b)
          if col == 4 else "%s: %.0f, list view %.0f: %.2fx" % (what, a, b, a / b))
print("window's thread busy after the last step: %.2f s (median; %.2f-%.2f), list view %.2f s"
      % (med(r[3] for r in q), min(r[3] for r in q), max(r[3] for r in q), med(r[3] for r in l)))
PY
