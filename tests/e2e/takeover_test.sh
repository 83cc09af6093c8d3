#!/usr/bin/env bash
# A second start on the same runtime folder asks the running copy to end
# and waits for it before reading anything, so what the first writes on its
# way out (a preferences write it owed) is what the second starts from. A
# lock file left by a copy that died ends nobody, even where its pid is now
# another home's copy's. A first copy that does not answer (stopped) holds
# the second up for 5 s only, the second writes no settings beside it, and
# takes the lock once it goes. Quick starts, and a start after an update of
# the program's file, leave one copy.
#   takeover_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
ARGS=("$@")

# held_by PID: the lock file names PID and another process cannot take it.
held_by() {
  [ "$(cat "$LOCK" 2> /dev/null)" = "$1" ] && ! flock -n "$LOCK" true
}

# gone PID: the process has ended, whether or not the shell has reaped it.
gone() {
  ! kill -0 "$1" 2> /dev/null || [ "$(cut -d' ' -f3 "/proc/$1/stat" 2> /dev/null)" = Z ]
}

# Each part on a home of its own, with a first copy running.
first_copy() {
  e2e_init "${ARGS[@]}"
  LOCK="$XDG_RUNTIME_DIR/team.trondel.quillmere.pid"
  e2e_start || exit 1
  first=$APP
}

owed_write_then_second_start() (
  first_copy
  # The write of owedKey fails, a folder standing where the preferences
  # file goes (permissions would not stop a test run as root), and is owed;
  # the folder goes before a tick retries it, and the second start comes.
  mv "$PREFS" "$E2E_TMP/prefs.json"
  mkdir "$PREFS"
  cmd "set owedKey 7" || exit 1
  check "the write of owedKey failed" "[ -d '$PREFS' ]"
  rmdir "$PREFS"
  e2e_start || exit 1
  second=$APP
  check "the second start ended the first before showing its panel" "gone $first"
  wait "$first"
  check "which ended with status 0" "[ $? = 0 ]"
  check "the second started from the owed write" "[ \"\$(pref owedKey)\" = 7 ]"
  check "and from what was stored before" "[ \"\$(pref devCommands)\" = true ]"
  check "the second holds the lock" "held_by $second"
  cmd "set laterKey 1" || exit 1
  check "the second's own write keeps the owed key and the others" \
    "[ \"\$(pref laterKey)\" = 1 ] && [ \"\$(pref owedKey)\" = 7 ] && [ \"\$(pref onboarded)\" = true ]"
  e2e_report
)

# A copy for another home whose lock file, left by a copy that died, holds
# the pid of this home's running copy.
stale_lock_of_another_home() (
  first_copy
  local other="$E2E_TMP/other" stray
  mkdir -p "$other/home" "$other/run" "$other/config/team.trondel.quillmere"
  chmod 700 "$other/run"
  echo '{"onboarded": true}' > "$other/config/team.trondel.quillmere/defaults.json"
  echo "$first" > "$other/run/team.trondel.quillmere.pid"
  HOME="$other/home" XDG_CONFIG_HOME="$other/config" XDG_RUNTIME_DIR="$other/run" \
    "$E2E_BIN" 2>> "$E2E_TMP/app.err" &
  stray=$!
  _e2e_pids+=("$stray")
  expect "the other home's copy shows its panel" "[ \"\$(windows_of $stray)\" -ge 1 ]" 30
  check "and records itself in its own lock file" \
    "[ \"\$(cat '$other/run/team.trondel.quillmere.pid')\" = $stray ]"
  # A SIGTERM would have come before that panel; the tick that takes the
  # command file comes after.
  check "this home's copy still takes commands" 'cmd "tab 1"'
  check "and still holds its lock" "held_by $first"
  e2e_report
)

# A first copy that does not answer.
first_copy_stopped() (
  first_copy
  kill -STOP "$first"
  : > "$E2E_TMP/app.err"
  e2e_start || exit 1
  second=$APP
  check "the second start goes on and says the first did not answer" \
    "grep -q 'pid $first).*답하지 않음' '$E2E_TMP/app.err'"
  check "the stopped copy still holds the lock" "held_by $first"
  cmd "set secondKey 2" || exit 1
  check "the second writes no settings beside it" "[ -z \"\$(pref secondKey)\" ]"
  kill -CONT "$first"
  expect "once let run, the stopped copy ends as it was asked" "gone $first"
  wait "$first"
  check "with status 0" "[ $? = 0 ]"
  expect "the second takes the lock then" "held_by $second"
  expect "and writes what it owed" "[ \"\$(pref secondKey)\" = 2 ]"
  e2e_report
)

# running PID...: how many of them have not ended.
running() {
  local n=0 p
  for p in "$@"; do gone "$p" || n=$((n + 1)); done
  echo "$n"
}

# the_one PID...: the one of them still running.
the_one() {
  local p
  for p in "$@"; do gone "$p" || echo "$p"; done
}

# Three starts close together while a copy runs, then one after the
# program's file was replaced (an update): one copy runs each time, and the
# settings keep every key set on the way.
quick_starts_then_update() (
  e2e_init "${ARGS[@]}"
  LOCK="$XDG_RUNTIME_DIR/team.trondel.quillmere.pid"
  local built="$E2E_BIN" copies survivor
  mkdir -p "$E2E_TMP/bin"
  E2E_BIN="$E2E_TMP/bin/quillmere"
  install_program() { cp "$built" "$E2E_BIN.new" && mv -f "$E2E_BIN.new" "$E2E_BIN"; }
  install_program
  e2e_start || exit 1
  copies=("$APP")
  cmd "set firstKey 1" || exit 1
  for _ in 1 2 3; do
    "$E2E_BIN" 2>> "$E2E_TMP/app.err" &
    copies+=("$!")
    _e2e_pids+=("$!")
  done
  expect "one copy runs after three quick starts" "[ \"\$(running ${copies[*]})\" = 1 ]"
  survivor="$(the_one "${copies[@]}")"
  expect "and holds the lock" "held_by '$survivor'"
  expect "and shows its panel" "[ \"\$(windows_of '$survivor')\" -ge 1 ]" 30
  cmd "set quickKey 2" || exit 1
  install_program
  e2e_start || exit 1
  copies+=("$APP")
  expect "after an update the new start alone runs" \
    "[ \"\$(running ${copies[*]})\" = 1 ] && ! gone $APP"
  check "and holds the lock" "held_by $APP"
  cmd "set updatedKey 3" || exit 1
  check "the settings keep every key" \
    "[ \"\$(pref firstKey)\" = 1 ] && [ \"\$(pref quickKey)\" = 2 ] && \
     [ \"\$(pref updatedKey)\" = 3 ] && [ \"\$(pref onboarded)\" = true ]"
  e2e_report
)

status=0
owed_write_then_second_start || status=1
stale_lock_of_another_home || status=1
first_copy_stopped || status=1
quick_starts_then_update || status=1
exit $status
