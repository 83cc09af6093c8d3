#!/usr/bin/env bash
# A hand-off script's time limit belongs to the program: when the program
# ends first, the script and what it started end with it. The task
# dialog's "Hand over" to a real script that starts a child and hangs, then
# SIGTERM (a logout) and the display lost.
#   quit_children_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"

tools="$HOME/.claude/tools"
mkdir -p "$tools"
cat > "$tools/hollisk.py" <<'PY'
#!/usr/bin/python3
import os, subprocess, time
here = os.path.dirname(os.path.abspath(__file__))
child = subprocess.Popen(["sleep", "600"])
with open(os.path.join(here, "pids.new"), "w") as f:
    f.write("%d %d\n" % (os.getpid(), child.pid))
os.rename(os.path.join(here, "pids.new"), os.path.join(here, "pids"))
time.sleep(600)
PY
chmod +x "$tools/hollisk.py"

# gone PID: no such process, or one that has ended and waits to be reaped.
gone() {
  local st
  st="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
  st="${st##*) }"
  [ "${st:0:1}" = Z ]
}
# Whatever a failed check leaves is not left to the next test.
_quit_children_cleanup() {
  local p
  [ -s "$tools/pids" ] && for p in $(cat "$tools/pids"); do kill -KILL "$p" 2>/dev/null; done
  _e2e_cleanup
}
trap _quit_children_cleanup EXIT

# handing_over: the program started, the task dialog opened on the first
# unread item, an instruction typed and Ctrl+Enter pressed in it; waits for
# the script to say what it started: SCRIPT and CHILD.
handing_over() {
  rm -f "$tools/pids"
  e2e_start || exit 1
  local base dialog
  base="$(windows_of "$APP")"
  cmd "show" "tab 0" "sheet" "type 빌드를 고쳐 줘" || exit 1
  wait_until '[ "$(windows_of "$APP")" -gt "$base" ]' || { echo "no task dialog" >&2; exit 1; }
  dialog="$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | tail -n 1)"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key ctrl+Return
  wait_until '[ -s "$tools/pids" ]' || { echo "the script did not start" >&2; exit 1; }
  read -r SCRIPT CHILD < "$tools/pids"
}

handing_over
check "the script runs" "! gone $SCRIPT"
check "its child runs" "! gone $CHILD"
kill -s TERM "$APP"
wait "$APP"
check "SIGTERM with a script running ends the program with status 0" "[ $? = 0 ]"
expect "the script has ended with it" "gone $SCRIPT" 5
expect "and what the script started" "gone $CHILD" 5

# The display lost: Qt's X11 plugin ends the program with exit(1).
handing_over
kill -KILL "$E2E_XSERVER"
wait "$APP"
check "the display lost ends the program with status 1" "[ $? = 1 ]"
expect "the script has ended with it" "gone $SCRIPT" 5
expect "and what the script started" "gone $CHILD" 5

e2e_report
