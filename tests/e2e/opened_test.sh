#!/usr/bin/env bash
# What the program opens for the user is the user's: a Ctrl+C (SIGINT to
# the job) or the hang-up of the terminal the program was started from
# (SIGHUP to the job) ends the program, not the terminal of a resumed
# session nor the browser of a card, which run on after it. The program is
# started as a job, leading a process group of its own, and the signal
# goes to that group.
#   opened_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"

# A terminal and a browser that stay open: each notes its pid, says that it
# still lives when asked (SIGUSR1), and ends on SIGINT or SIGHUP as most
# programs do (a browser does). A signal that ended it is handled before a later SIGUSR1,
# so an answer after the program ended means that none reached it.
mkdir -p "$HOME/.local/bin"
for name in terminal xdg-open; do
  cat > "$E2E_TMP/$name" <<PY
#!/usr/bin/python3
import os, signal
here = "$E2E_TMP/$name"
signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.signal(signal.SIGHUP, signal.SIG_DFL)
signal.signal(signal.SIGUSR1, lambda *_: open(here + ".alive", "w").close())
with open(here + ".pid.new", "w") as f:
    f.write("%d\n" % os.getpid())
os.rename(here + ".pid.new", here + ".pid")
while True:
    signal.pause()
PY
  chmod +x "$E2E_TMP/$name"
done
# The opener found first: the home's own programs come before PATH's.
ln -s "$E2E_TMP/xdg-open" "$HOME/.local/bin/xdg-open"
export TERMINAL="$E2E_TMP/terminal"
# A press on a card opens it in the browser.
e2e_pref openMode 1
# The first agent, ended, in a folder that exists: it can be resumed.
mkdir -p "$E2E_TMP/work"
python3 - "$STATE/agents.json" "$E2E_TMP/work" <<'PY'
import json, sys
path, work = sys.argv[1:]
d = json.load(open(path))
d["agents"][0].update(harness="claude", cwd=work, status="ended")
d["agents"][0].pop("pid", None)
json.dump(d, open(path, "w"), ensure_ascii=False)
PY

standins() { cat "$E2E_TMP"/{terminal,xdg-open}.pid 2>/dev/null; }
# Whatever a case leaves running is not left to the next one.
_opened_cleanup() {
  local p
  for p in $(standins); do kill -KILL "$p" 2>/dev/null; done
  _e2e_cleanup
}
trap _opened_cleanup EXIT

# alive NAME: the stand-in answers SIGUSR1.
alive() {
  local pid
  read -r pid < "$E2E_TMP/$1.pid" || return 1
  rm -f "$E2E_TMP/$1.alive"
  kill -s USR1 "$pid" 2>/dev/null || return 1
  wait_until "[ -e '$E2E_TMP/$1.alive' ]" 5
}

for sig in INT HUP; do
  for p in $(standins); do kill -KILL "$p" 2>/dev/null; done
  rm -f "$E2E_TMP"/*.pid "$E2E_TMP"/*.alive
  # As a shell starts a job: the program leads its group, and SIGINT has
  # its default, not the one a script's background job gets.
  E2E_WRAP="setsid env --default-signal=INT" e2e_start || exit 1
  group="$(ps -o pgid= -p "$APP" | tr -d ' ')"
  check "SIG$sig: the program leads its own process group" '[ "$group" = "$APP" ]'
  # The second card of the inbox is under the point pressed.
  cmd "show" "tab 0" "resume 0" "press 224 330" || exit 1
  expect "SIG$sig: the resumed session's terminal is open" '[ -s "$E2E_TMP/terminal.pid" ]'
  expect "SIG$sig: the card's browser is open" '[ -s "$E2E_TMP/xdg-open.pid" ]'
  kill -s "$sig" -- "-$group"
  # The sanitizers' leak check sets the status; signals_test checks it.
  wait "$APP"
  check "SIG$sig: the terminal lives on after the program" "alive terminal"
  check "SIG$sig: the browser lives on after the program" "alive xdg-open"
done

e2e_report
