# Shared by the end-to-end tests: starts the real program under X on a
# private copy of the demo home and drives it through the developer command
# file. A test script:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   e2e_need_x "$@"            # re-runs the script under an X server of its own
#   e2e_init "$@"              # BIN [XSNAP] [OUTDIR]
#   e2e_pref someKey '"json"'  # optional, before the start
#   e2e_start
#   cmd "tab 3" "show"         # one file, several lines; waits for the tick
#   check "the tab is stored" '[ "$(pref tab)" = 3 ]'
#   expect "a second window" '[ "$(windows_of $APP)" = 2 ]'   # waits for it
#   snap name                  # OUTDIR/name.png of the panel, once painted
#   e2e_report                 # "N passed, M failed"; the exit status
#
# Files the program writes: widget-win (window number, left, top, width,
# height; top is y-up from the bottom of the primary screen) and
# widget-wins (the same per visible window, after its project or "-").

E2E_SCREEN="${E2E_SCREEN:-1440x900}"

# _e2e_session ARGS...: runs the calling script again in a session of its
# own: HOME and the XDG folders in a scratch folder, TERMINAL and BROWSER
# unset, and a session bus that starts no service (the user's bus would
# reach the user's desktop, and one with the machine's configuration starts
# whatever daemon is installed). Returns the script's status.
_e2e_session() {
  local dir bus address status=0
  dir="$(mktemp -d)"
  mkdir -p "$dir"/{home,config,data,cache,state,runtime,bus}
  chmod 700 "$dir/runtime"
  sed "s|@DIR@|$dir/bus|" "$(dirname "${BASH_SOURCE[0]}")/../support/quietbus.conf" > "$dir/bus/bus.conf"
  mkfifo "$dir/bus/address"
  dbus-daemon --config-file="$dir/bus/bus.conf" --nofork --nopidfile --print-address=3 \
    3> "$dir/bus/address" < /dev/null > /dev/null 2> "$dir/bus/log" &
  bus=$!
  if ! read -r -t 30 address < "$dir/bus/address" || [ -z "$address" ]; then
    echo "dbus-daemon did not start:" >&2
    cat "$dir/bus/log" >&2
    kill "$bus" 2>/dev/null
    rm -rf "$dir"
    return 1
  fi
  env -u TERMINAL -u BROWSER HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" \
    XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" XDG_STATE_HOME="$dir/state" \
    XDG_RUNTIME_DIR="$dir/runtime" DBUS_SESSION_BUS_ADDRESS="$address" E2E_SESSION="$dir" \
    bash "$0" "$@" || status=$?
  kill "$bus" 2>/dev/null
  wait "$bus" 2>/dev/null
  rm -rf "$dir"
  return $status
}
if [ -z "${E2E_SESSION:-}" ]; then
  _e2e_session "$@"
  exit $?
fi

# Runs the calling script again under an X server of its own.
e2e_need_x() {
  if [ -z "${E2E_OWN_X:-}" ]; then
    E2E_OWN_X=1 E2E_SCREEN="$E2E_SCREEN" exec bash "$(dirname "${BASH_SOURCE[0]}")/privatex.sh" bash "$0" "$@"
  fi
}

_e2e_pids=()
_e2e_passed=0
_e2e_failed=0

_e2e_cleanup() {
  local p
  for p in "${_e2e_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${_e2e_pids[@]}"; do wait "$p" 2>/dev/null; done
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
}

# e2e_init BIN [XSNAP] [OUTDIR]: a temporary home copied from demo/ with the
# command file switched on and the first-run guide already seen.
e2e_init() {
  E2E_BIN="$(realpath "$1")"
  local build
  build="$(dirname "$E2E_BIN")"
  E2E_XSNAP="${2:-$build/tests/xsnap}"
  E2E_OUT="${3:-$build/e2e}"
  E2E_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  mkdir -p "$E2E_OUT"
  E2E_TMP="$(mktemp -d)"
  trap _e2e_cleanup EXIT
  mkdir -p "$E2E_TMP/home" "$E2E_TMP/run"
  chmod 700 "$E2E_TMP/run"
  cp -a "$E2E_ROOT/demo/." "$E2E_TMP/home/"
  export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
  export XDG_RUNTIME_DIR="$E2E_TMP/run"
  STATE="$HOME/.claude/state/brindlet"
  PREFS="$XDG_CONFIG_HOME/team.trondel.quillmere/defaults.json"
  mkdir -p "$STATE" "$(dirname "$PREFS")"
  [ -f "$PREFS" ] || echo '{}' > "$PREFS"
  e2e_pref devCommands true
  e2e_pref onboarded true
}

# e2e_pref KEY JSON: sets a preference in the store file (before the start).
e2e_pref() {
  python3 - "$PREFS" "$1" "$2" <<'PY'
import json, sys
path, key, value = sys.argv[1:]
with open(path) as f:
    d = json.load(f)
d[key] = json.loads(value)
with open(path, "w") as f:
    json.dump(d, f)
PY
}

# pref KEY: the stored value as compact JSON; nothing when absent.
pref() {
  python3 - "$PREFS" "$1" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
if sys.argv[2] in d:
    print(json.dumps(d[sys.argv[2]], separators=(",", ":"), ensure_ascii=False))
PY
}

# large_feed OUT ITEMS [ROUND]: a feed of ITEMS of the demo's notifications,
# each with a key, a title and a body of its own, so no two cards share a
# measured height (from 1000 cards on they are measured off the window's
# thread). ROUND makes the keys and the time another feed's.
large_feed() {
  python3 - "$E2E_ROOT/demo/.claude/state/brindlet/unread.json" "$1" "$2" "${3:-0}" <<'PY'
import json, sys
src, out, n, round_ = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
d = json.load(open(src))
items = []
for i in range(n):
    it = dict(d["unread"][i % len(d["unread"])])
    it["key"] = "%s:%d:%d" % (it["key"], round_, i)
    words = ((it.get("body") or "") + " " + it["title"]).split()
    cut = 5 + (i * 7) % max(1, len(words))
    it["title"] = "%s %d" % (it["title"], i)
    it["body"] = " ".join(words[:cut] + [str(i * 13 + round_)] + words[cut:] * (1 + i % 3))
    items.append(it)
json.dump(dict(d, unread=items, at=d["at"] + round_), open(out, "w"), ensure_ascii=False)
PY
}

# wait_until CONDITION [SECONDS]: waits until the eval'd condition holds;
# false once SECONDS (15 by default: a loaded machine is slow) have passed.
wait_until() {
  local end=$((SECONDS + ${2:-15}))
  until eval "$1"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1 # how often to look again, not a wait of its own
  done
}

# Visible top-level windows of a process.
windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# e2e_start: starts the program (its stderr in $E2E_TMP/app.err) and waits
# for its panel to be mapped where the position file says (only mapped
# where something not a file stands in the position file's way); APP is its
# pid. E2E_START_WAIT: seconds to wait (30; more under valgrind).
# E2E_WRAP: a command that runs the program (env with its options), split
# into words.
e2e_start() {
  rm -f "$STATE/widget-win" "$STATE/widget-wins"
  ${E2E_WRAP:-} "$E2E_BIN" 2>> "$E2E_TMP/app.err" &
  APP=$!
  _e2e_pids+=("$APP")
  if ! wait_until '[ "$(windows_of $APP)" -ge 1 ] && { [ -d "$STATE/widget-win" ] || files_match_x; }' "${E2E_START_WAIT:-30}"; then
    echo "no panel appeared" >&2
    cat "$E2E_TMP/app.err" >&2
    return 1
  fi
}

# cmd LINE...: writes the lines as one command file (mode E2E_CMD_MODE,
# 0600 unless set; moved into place whole) and waits until a tick has taken
# it. The commands have run by then; what they set moving (a window's
# frame, a new window) may still be on its way: check that with expect.
cmd() {
  local tmp="$STATE/.widget-cmd.$$"
  (umask 077 && printf '%s\n' "$@" > "$tmp")
  chmod "${E2E_CMD_MODE:-0600}" "$tmp"
  mv -f "$tmp" "$STATE/widget-cmd"
  if ! wait_until '[ ! -e "$STATE/widget-cmd" ]' "${E2E_CMD_WAIT:-15}"; then
    echo "command file not taken: $*" >&2
    return 1
  fi
}

win() { cat "$STATE/widget-win" 2>/dev/null; }
wins() { cat "$STATE/widget-wins" 2>/dev/null; }
# win_field N: field N of widget-win (1 window number, 2 left, 3 top,
# 4 width, 5 height).
win_field() { win | awk -v n="$1" '{print $n}'; }
# Lines of widget-wins (the file has no line end after the last).
wins_count() { wins | awk 'END {print NR}'; }
# wins_line N: line N of widget-wins.
wins_line() { wins | awk -v n="$1" 'NR == n'; }

screen_height() { xwininfo -root | awk '/Height:/ {print $2}'; }
screen_width() { xwininfo -root | awk '/Width:/ {print $2}'; }

# x_frame ID: "left top width height" of an X window as the position files
# write it (top y-up); fails when no such window exists.
x_frame() {
  local info
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  awk -v H="$(screen_height)" '
    /Absolute upper-left X:/ {x = $4}
    /Absolute upper-left Y:/ {y = $4}
    /^ *Width:/ {w = $2}
    /^ *Height:/ {h = $2}
    END {print x, H - y, w, h}' <<< "$info"
}

# files_match_x: widget-win and every line of widget-wins name a live X
# window and give the frame it has.
files_match_x() {
  local number rest
  [ -s "$STATE/widget-win" ] || return 1
  read -r number rest < "$STATE/widget-win"
  [ "$(x_frame "$number")" = "$rest" ] || return 1
  while read -r _ number rest; do
    [ -n "$number" ] || continue
    [ "$(x_frame "$number")" = "$rest" ] || return 1
  done < <(wins; echo)
}

# snap NAME [X Y W H]: OUTDIR/NAME.png of the given area, else of the
# primary panel as widget-win places it, else of the whole screen; xsnap
# waits until the picture holds still.
snap() {
  local out="$E2E_OUT/$1.png"
  shift
  if [ $# -eq 4 ]; then
    "$E2E_XSNAP" "$out" "$@"
  elif [ -s "$STATE/widget-win" ]; then
    local left top w h
    read -r _ left top w h < "$STATE/widget-win"
    "$E2E_XSNAP" "$out" "$left" $(( $(screen_height) - top )) "$w" "$h"
  else
    "$E2E_XSNAP" "$out"
  fi
}

# snap_settled NAME [X Y W H]: snap, once a picture taken before a tick of
# the program and one taken after it agree. A view comes whole in the
# program's own time (a large feed's rows, then the profile pictures, are
# read off the window's thread), and a picture that holds still for a
# moment may be of a view still on its way: no reference to compare with.
snap_settled() {
  wait_until "_same_across_tick ${*@Q}" 30 ||
    { echo "the picture $1 did not settle" >&2; return 1; }
}
_same_across_tick() {
  snap "$1-before" "${@:2}" && cmd "" && snap "$@" &&
    cmp -s "$E2E_OUT/$1-before.png" "$E2E_OUT/$1.png"
}

# check DESCRIPTION CONDITION: the condition is eval'd.
check() {
  if eval "$2"; then
    echo "ok - $1"
    _e2e_passed=$((_e2e_passed + 1))
  else
    echo "not ok - $1"
    _e2e_failed=$((_e2e_failed + 1))
  fi
}

# expect DESCRIPTION CONDITION [SECONDS]: a check of something the program
# does in its own time; passes once the eval'd condition holds.
expect() {
  check "$1" "wait_until ${2@Q} ${3:-15}"
}

# e2e_report: prints the tally; returns non-zero when anything failed.
e2e_report() {
  echo "$_e2e_passed passed, $_e2e_failed failed"
  [ "$_e2e_failed" -eq 0 ]
}
