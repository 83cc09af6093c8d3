#!/usr/bin/env bash
# SIGTERM (what a session sends at logout), SIGINT and SIGHUP while a large
# feed is read end the program as a quit does, with status 0: the read is
# cancelled and its thread joined before the program's statics go. So do
# they while the program starts, before its event loop runs. A signal
# ignored at the start (nohup's SIGHUP) leaves it running, as SIGPIPE does.
#   signals_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
# Read and decoded off the window's thread for a few hundred milliseconds.
large_feed "$E2E_TMP/large.json" 12000
cp "$STATE/unread.json" "$E2E_TMP/small.json"

# reading [ENV-OPTION]: the program started (through env and the option)
# on the demo's feed, and the tick that starts reading the large feed in its
# place taken.
reading() {
  cp "$E2E_TMP/small.json" "$STATE/unread.json"
  E2E_WRAP="${1:+env $1}" e2e_start || exit 1
  cp "$E2E_TMP/large.json" "$STATE/.unread.json.new"
  mv -f "$STATE/.unread.json.new" "$STATE/unread.json"
  # The tick reads the state files before it runs the command file.
  cmd "tab 0" || exit 1
}

# SIGINT is ignored by a script's background jobs: it is let through here.
for case in TERM: INT:--default-signal=INT HUP:; do
  sig="${case%%:*}"
  reading "${case#*:}"
  kill -s "$sig" "$APP"
  wait "$APP"
  check "SIG$sig during a read ends the program with status 0" "[ $? = 0 ]"
done

# at_start SIG [ENV-OPTION]: the program started and sent the signal while
# its application object is built (the X11 plugin loaded, looked for
# without pause); its exit status in STATUS.
at_start() {
  local pid maps end=$((SECONDS + 30))
  ${2:+env $2} "$E2E_BIN" 2>> "$E2E_TMP/app.err" &
  pid=$!
  _e2e_pids+=("$pid")
  while kill -0 "$pid" 2> /dev/null && [ "$SECONDS" -lt "$end" ]; do
    mapfile -t maps < "/proc/$pid/maps" 2> /dev/null
    [[ "${maps[*]}" == *libqxcb* ]] && break
  done
  kill -s "$1" "$pid"
  wait "$pid"
  STATUS=$?
}

for round in 1 2 3; do
  for case in TERM: INT:--default-signal=INT HUP:; do
    sig="${case%%:*}"
    at_start "$sig" "${case#*:}"
    check "SIG$sig while the program starts ends it with status 0 (round $round)" \
      "[ $STATUS = 0 ]"
  done
done

reading --ignore-signal=HUP
kill -s HUP "$APP"
# A write to a pipe or socket whose reader went (the X server's) fails
# instead of ending the program.
kill -s PIPE "$APP"
cmd "tab 1" || exit 1
check "SIGHUP ignored at the start leaves the program running" "kill -0 $APP"
check "SIGPIPE leaves it running" "kill -0 $APP"
kill -s TERM "$APP"
wait "$APP"
check "SIGTERM ends it then" "[ $? = 0 ]"

check "nothing was said of threads or timers at the end" \
  "! grep -E 'QThread|QObject|Timers' '$E2E_TMP/app.err'"
e2e_report
