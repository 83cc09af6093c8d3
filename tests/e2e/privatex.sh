#!/usr/bin/env bash
# privatex.sh CMD...: runs CMD under an X server of its own. Tests that share
# a server see one another's windows and focus, a server started with
# "xvfb-run -a" can race another for its number, and one that resets when its
# last client leaves refuses the next for a moment; Xvfb picks a free number
# itself here and never resets. CMD finds the server's pid in E2E_XSERVER.
set -u
screen="${E2E_SCREEN:-1440x900}"
dir="$(mktemp -d)"
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3> "$dir/number" 2> "$dir/log" &
server=$!
if ! read -r -t 30 number < "$dir/number"; then
  echo "Xvfb did not start:" >&2; cat "$dir/log" >&2
  kill "$server" 2>/dev/null; rm -rf "$dir"; exit 1
fi
DISPLAY=":$number" XAUTHORITY=/dev/null E2E_XSERVER="$server" "$@"
status=$?
kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
