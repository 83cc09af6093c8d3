#!/usr/bin/env bash
# Bringing a session's terminal forward, on a display of our own (never the
# shared one, where a window manager would disturb the other tests): openbox
# manages two xterms; asking for the window of a process that runs inside the
# first one must make that xterm the active window.
set -euo pipefail
check="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in Xvfb openbox xterm xdotool xprop; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool: scripts/common.sh installs the test dependencies" >&2
    exit 1
  }
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to descriptor 3. It must not
# reset when its last client leaves: a connection made meanwhile fails, and the
# probes below come and go while openbox is still connecting.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
pids+=($!)
wait_until '[ -s "$work/display" ]' ||
  { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset XAUTHORITY WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until wm_ready || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

active_pid() { xdotool getactivewindow getwindowpid 2>/dev/null || true; }
wait_active() { wait_until "[ \"\$(active_pid)\" = $1 ]"; }

# The session stands in as a process two levels below the terminal: a sleep
# that outlives the test, not a wait.
xterm -fn fixed -T session -e /bin/sh -c "sleep 600 & echo \$! > '$work/session.pid'; wait" \
  >/dev/null 2>&1 &
target=$!
pids+=("$target")
wait_until '[ -s "$work/session.pid" ]' || { echo "the session did not start" >&2; exit 1; }
session="$(cat "$work/session.pid")"
pids+=("$session")
wait_active "$target" || { echo "the first xterm never became active" >&2; exit 1; }

# A second terminal takes the focus.
xterm -fn fixed -T other -e sleep 600 >/dev/null 2>&1 & # a terminal that stays open
other=$!
pids+=("$other")
wait_active "$other" || { echo "the second xterm never became active" >&2; exit 1; }
other_window="$(xdotool getactivewindow)"

# A request the server drops (one sent just before the connection closes) is
# lost only now and then, so the session's xterm is brought forward from
# behind the other one a few times over.
for round in 1 2 3 4; do
  if [ "$round" -gt 1 ]; then
    xdotool windowactivate "$other_window"
    wait_active "$other" || { echo "the second xterm did not take the focus back" >&2; exit 1; }
  fi
  "$check" "$session" || { echo "no window found for the session (exit $?)" >&2; exit 1; }
  wait_active "$target" || {
    echo "the session's xterm is not active in round $round: active pid $(active_pid)," \
      "expected $target" >&2
    exit 1
  }
done
echo "focused the session's terminal"

# A process in no terminal: nothing is found and the focus stays.
sleep 600 & # a process that stays, not a wait
loose=$!
pids+=("$loose")
set +e
"$check" "$loose"
code=$?
set -e
[ "$code" = 1 ] || { echo "a process outside any terminal gave exit $code" >&2; exit 1; }
# Openbox handles requests in order: once it has added a desktop, anything the
# check might have asked for has been handled too.
desktops=$(($(xdotool get_num_desktops) + 1))
xdotool set_num_desktops "$desktops"
added() { [ "$(xdotool get_num_desktops 2>/dev/null)" = "$desktops" ]; }
wait_until added || { echo "openbox did not add a desktop" >&2; exit 1; }
[ "$(active_pid)" = "$target" ] || { echo "the focus moved without a window found" >&2; exit 1; }

# An id beyond 32 bits is no window's owner, and no crash.
set +e
"$check" 4294967297
code=$?
set -e
[ "$code" = 1 ] || { echo "a 33-bit id gave exit $code" >&2; exit 1; }
echo "ok"
