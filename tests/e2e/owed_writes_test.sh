#!/usr/bin/env bash
# What the program owes its files is written on the way out, by a quit as
# by a signal: the position files owed while a frame still moves (telling
# where it ends, which is where the next start puts the window), and a
# preferences write that failed, once what was in its way has gone, before
# a tick has retried it. The display lost, which Qt's X11 plugin turns into
# exit(1), writes it too.
#   owed_writes_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"

# cmd_then_term LINE: the command file written, and SIGTERM sent as soon as
# a tick has taken it (looked for without pause: a frame it set moving is
# still on its way); waits for the program's end; its status in STATUS.
cmd_then_term() {
  local tmp="$STATE/.widget-cmd.$$" end=$((SECONDS + 15))
  (umask 077 && printf '%s\n' "$1" > "$tmp")
  mv -f "$tmp" "$STATE/widget-cmd"
  while [ -e "$STATE/widget-cmd" ] && [ "$SECONDS" -lt "$end" ]; do :; done
  kill -s TERM "$APP"
  wait "$APP"
  STATUS=$?
}

frame() { win | cut -d' ' -f2-; }

e2e_start || exit 1
panel="$(frame)"
cmd_then_term "mode 1"
check "SIGTERM while the frame moves ends the program with status 0" "[ $STATUS = 0 ]"
at_quit="$(frame)"
check "the position file tells the bar's frame, not the panel's" "[ '$at_quit' != '$panel' ]"
e2e_start || exit 1
check "the next start puts the bar where the file said ($at_quit)" "[ '$(frame)' = '$at_quit' ]"

# owe_write VALUE: a write of owedKey that fails, and is owed: a folder
# stands where the preferences file goes (permissions would not stop a test
# run as root). It is taken away before a tick retries the write.
owe_write() {
  mv "$PREFS" "$E2E_TMP/prefs.json"
  mkdir "$PREFS"
  cmd "set owedKey $1" || exit 1
  check "the write of $1 failed" "[ -d '$PREFS' ]"
  rmdir "$PREFS"
}

owe_write 7
kill -s TERM "$APP"
wait "$APP"
check "SIGTERM ends it with status 0" "[ $? = 0 ]"
check "the owed write was made on the way out" "[ \"\$(pref owedKey)\" = 7 ]"
check "with what was stored before" "[ \"\$(pref devCommands)\" = true ]"

# The display lost: Qt's X11 plugin ends the program, which writes first.
e2e_start || exit 1
owe_write 8
kill -KILL "$E2E_XSERVER"
wait "$APP"
check "the display lost ends it with status 1" "[ $? = 1 ]"
check "the owed write was made before" "[ \"\$(pref owedKey)\" = 8 ]"

e2e_report
