#!/usr/bin/env bash
# Memory and scroll cost of the widget on a 5000-item feed, side by side in
# one run with two plain Qt programs showing the same feed in a window of
# the panel's size: a scroll area of one label a row, and a list view with a
# delegate (bench/reference.cpp). Each program, in turn and REPS times:
#   - RSS after the first render;
#   - RSS after scrolling to the end and back (wheel clicks over the window),
#     and after five more such cycles;
#   - main-thread CPU per 100 wheel steps (300 down and 300 up, 10 ms apart,
#     from the top).
# Then, the widget and the list view each started afresh, BURST wheel steps
# down and up in one go (bench/wheel_burst.py), four times: RSS at the peak
# and after, how long the window's thread stays busy after the last step is
# sent, and the steps taken a second.
# Then the widget on the demo home against a bare Qt window of its size.
# Medians are printed with the ratios to the references.
#   bench/feed_memory.sh   (REPS=3 CLICKS=12000 BURST=6000 PIN="taskset -c 2,3")
# Targets: after the cycle <= 90 MB and <= 1.6x the list view, no growth in
# five more cycles; first render <= 55 MB; demo home <= 1.75x the bare
# window; CPU per 100 steps <= 1.5x the scroll area; under the bursts, RSS
# at the peak and after <= 1.6x the list view's and the window's thread
# idle within 1 s of the last step.
# Why the demo home's target is 1.75x: the bare window draws no text, and
# what the panel has above it is what drawing its texts takes, not held
# data. Measured (42.4 MB against 25.0 MB, 1.70x; heaptrack, /proc smaps):
# the heap peaks at 3 MB in all (snapshots, rows, pictures and the font
# engines' caches together); the rest is mapped files: the two Korean
# faces (regular and bold, read by FreeType through a mapping of the whole
# file, clean page cache shared with every other program using them)
# 6.2 MB, the program's own code 2.7 MB, and the code of text shaping and
# the widgets it uses (Qt Gui and Widgets, HarfBuzz, FreeType, PCRE2)
# 3.8 MB. The script prints the font pages so a change there shows.
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24 -noreset" bash "$0" "$@"; fi
REPS="${REPS:-3}" CLICKS="${CLICKS:-12000}" BURST="${BURST:-6000}"
PIN="${PIN-taskset -c 2,3}"

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT

# A home whose feed is 5000 copies of the demo's notifications with keys of
# their own, every third one a reply on the user's own items so threads form.
big_home() {
  rm -rf "$tmp/home" "$tmp/run"
  bench_home "$tmp"
  python3 - "$HOME/.claude/state/brindlet/unread.json" <<'PY'
import json, sys
path = sys.argv[1]
d = json.load(open(path))
src = d["unread"]
mine = [s for s in d.get("sent") or [] if s.get("url")]
items = []
for n in range(5000):
    it = dict(src[n % len(src)])
    it["key"] = "%s:%d" % (it["key"], n)
    if mine and n % 3 == 0:
        it["url"] = mine[n % len(mine)]["url"]
    items.append(it)
json.dump(dict(d, unread=items), open(path, "w"), ensure_ascii=False)
PY
}

# wheel BUTTON COUNT DELAY_MS: wheel clicks over the middle of the window.
wheel() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool click --repeat "$2" --delay "$3" "$1"
}

# measure NAME: the figures of the program now running as $pid, appended to
# $tmp/NAME as "first cycle five cpu100".
measure() {
  # The first render's rows are built and measured off the window's thread.
  settle_all "$pid"
  local first cycle five t0 t1
  first="$(rss_mb "$pid")"
  wheel 5 "$CLICKS" 0
  settle "$pid"
  wheel 4 "$CLICKS" 0
  settle "$pid"
  cycle="$(rss_mb "$pid")"
  t0="$(main_ns "$pid")"
  wheel 5 300 10
  settle "$pid"
  wheel 4 300 10
  settle "$pid"
  t1="$(main_ns "$pid")"
  for _ in 1 2 3 4 5; do
    wheel 5 "$CLICKS" 0
    settle "$pid"
    wheel 4 "$CLICKS" 0
    settle "$pid"
  done
  five="$(rss_mb "$pid")"
  echo "$first $cycle $five $(((t1 - t0) / 6 / 1000))" >>"$tmp/$1"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# burst NAME: BURST steps down and up in one go, four times, over the
# program now running as $pid; appends "peak after lag rate capacity" to
# $tmp/NAME.burst.
burst() {
  settle "$pid"
  python3 "$(dirname "${BASH_SOURCE[0]}")/wheel_burst.py" "$pid" "$win" "$BURST" 4 >>"$tmp/$1.burst"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

big_home
feed="$HOME/.claude/state/brindlet/unread.json"
for rep in $(seq 1 "$REPS"); do
  start_widget "$tmp/err.log" || exit 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  size=("$WIDTH" "$HEIGHT")
  measure quillmere
  start_reference "$tmp/ref.log" scrollarea "${size[@]}" "$feed" || exit 1
  measure scrollarea
  start_reference "$tmp/ref.log" listview "${size[@]}" "$feed" || exit 1
  measure listview
  start_widget "$tmp/err.log" || exit 1
  burst quillmere
  start_reference "$tmp/ref.log" listview "${size[@]}" "$feed" || exit 1
  burst listview
  echo "round $rep of $REPS done" >&2
done

# The demo home against a bare window of the panel's size.
rm -rf "$tmp/home" "$tmp/run"
bench_home "$tmp"
for rep in $(seq 1 "$REPS"); do
  start_widget "$tmp/err.log" || exit 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  settle "$pid"
  echo "$(rss_mb "$pid")" >>"$tmp/demo"
  # Pages of the font files mapped, in MB.
  awk '/^[0-9a-f]/ { font = ($6 ~ /^\/usr\/share\/fonts\//) } font && /^Rss:/ { kb += $2 }
       END { printf "%.1f\n", kb / 1024 }' "/proc/$pid/smaps" >>"$tmp/fonts"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  start_reference "$tmp/ref.log" bare "$WIDTH" "$HEIGHT" || exit 1
  settle "$pid"
  echo "$(rss_mb "$pid")" >>"$tmp/bare"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done

python3 - "$tmp" "$REPS" "$BURST" <<'PY'
import statistics, sys
d, reps, burst = sys.argv[1], sys.argv[2], sys.argv[3]
def rows(name):
    return [[float(x) for x in l.split()] for l in open("%s/%s" % (d, name)) if l.strip()]
def med(name, col):
    return statistics.median(r[col] for r in rows(name))
q, s, l = "quillmere", "scrollarea", "listview"
print("medians of %s rounds; references measured in the same run" % reps)
print("%-38s %10s %12s %10s" % ("", "quillmere", "scroll area", "list view"))
for col, what in ((0, "RSS after the first render (MB)"),
                  (1, "RSS after end and back (MB)"),
                  (2, "RSS after five more cycles (MB)"),
                  (3, "main-thread CPU per 100 steps (ms)")):
    unit = 1000 if col == 3 else 1
    print("%-38s %10.1f %12.1f %10.1f" % (what, med(q, col) / unit, med(s, col) / unit, med(l, col) / unit))
first, cycle, five, cpu = (med(q, c) for c in range(4))
print()
print("first render: %.1f MB (target <= 55)" % first)
print("end and back: %.1f MB (target <= 90); %.2fx the list view (target <= 1.6); %.2fx the scroll area"
      % (cycle, cycle / med(l, 1), cycle / med(s, 1)))
print("five more cycles: %+.1f MB (target: no growth); the scroll area %+.1f MB, the list view %+.1f MB"
      % (five - cycle, med(s, 2) - med(s, 1), med(l, 2) - med(l, 1)))
print("each round, first / end and back / five more (MB): " +
      "; ".join("%.1f / %.1f / %.1f" % tuple(r[:3]) for r in rows(q)))
print("CPU per 100 wheel steps: %.1f ms; %.2fx the scroll area (target <= 1.5); %.2fx the list view"
      % (cpu / 1000, cpu / med(s, 3), cpu / med(l, 3)))
qb, lb = rows("quillmere.burst"), rows("listview.burst")
def bmed(rs, col):
    return statistics.median(r[col] for r in rs)
print()
print("%s wheel steps down and up in one go, four times (medians; the list view in the same run):" % burst)
print("%-44s %10s %10s %7s" % ("", "quillmere", "list view", "ratio"))
for col, what, target in ((0, "RSS at the peak (MB)", "<= 1.6"), (1, "RSS after (MB)", "<= 1.6"),
                          (3, "steps taken a second", ""),
                          (4, "steps a second of window-thread CPU", "")):
    a, b = bmed(qb, col), bmed(lb, col)
    print("%-44s %10.1f %10.1f %6.2fx %s" % (what, a, b, a / b, "(target %s)" % target if target else ""))
print("%-44s %10.2f %10.2f %7s %s" % ("window's thread busy after the last step (s)", bmed(qb, 2),
                                      bmed(lb, 2), "", "(target <= 1)"))
print("each round, peak / after / busy after: " +
      "; ".join("%.1f MB / %.1f MB / %.2f s" % (r[0], r[1], r[2]) for r in qb))
print("the list view's: " + "; ".join("%.1f MB / %.1f MB / %.2f s" % (r[0], r[1], r[2]) for r in lb))
print()
demo = statistics.median(float(x) for x in open(d + "/demo"))
bare = statistics.median(float(x) for x in open(d + "/bare"))
fonts = statistics.median(float(x) for x in open(d + "/fonts"))
print("demo home: %.1f MB against a bare window's %.1f MB: %.2fx (target <= 1.75); font files' pages %.1f MB"
      % (demo, bare, demo / bare, fonts))
PY
