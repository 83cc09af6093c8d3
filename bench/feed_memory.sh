#!/usr/bin/env bash
# Resident memory of the widget on a 5000-item feed: after the first render,
# and after scrolling the notifications tab to the bottom and back, when
# every card exists.
#   bench/feed_memory.sh
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24" bash "$0" "$@"; fi

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
bench_home "$tmp"
state="$HOME/.claude/state/brindlet"

# 5000 copies of the demo's notifications with their own keys, each third
# one a reply on the user's own items so threads form.
python3 - "$state/unread.json" <<'PY'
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

rss() { awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status"; }

start_widget "$tmp/err.log" || exit 1
sleep 3
echo "after the first render: $(rss) MB"

eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool click --repeat 20000 --delay 0 5
sleep 1
xdotool click --repeat 20000 --delay 0 4
sleep 2
echo "after scrolling to the bottom and back: $(rss) MB"
