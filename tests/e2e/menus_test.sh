#!/usr/bin/env bash
# The menus of the real program under valgrind's memcheck, chosen as a
# person chooses them: each menu is popped up with a real click and each
# entry that redraws the list (or the window) is picked with the keys or the
# mouse. An entry that frees its own menu while the menu still handles the
# key or the click shows as an invalid read or write; leaks do not count.
# Then, started again in English, every tab drawn.
#   menus_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
if ! command -v valgrind > /dev/null; then
  echo "skipped: no valgrind"
  exit 77
fi
e2e_init "$@"

# A log for each start of the program: Korean, then English.
VG_LOGS=("$E2E_OUT/menus-valgrind.log" "$E2E_OUT/menus-valgrind-en.log")
rm -f "${VG_LOGS[@]}"
export VG_LOG="${VG_LOGS[0]}"
# The regular-expression engine's compiled code reads past its strings in
# a way memcheck reports as invalid: off, so that what it reports is ours.
cat > "$E2E_TMP/memcheck" <<SH
#!/bin/sh
export QT_ENABLE_REGEXP_JIT=0
exec valgrind --tool=memcheck --leak-check=no --undef-value-errors=no --error-exitcode=99 \
  --log-file="\$VG_LOG" "$E2E_BIN" "\$@"
SH
chmod +x "$E2E_TMP/memcheck"
E2E_BIN="$E2E_TMP/memcheck"
# Everything is slower under valgrind.
export E2E_START_WAIT=240 E2E_CMD_WAIT=60
SLOW=30

cp "$PREFS" "$E2E_TMP/prefs-before-menus.json"
e2e_start || exit 1
cmd "tab 0" "show"
base="$(windows_of "$APP")"

# at X Y: the pointer at panel coordinates, wherever the panel is now.
at() {
  local left top
  read -r _ left top _ < "$STATE/widget-win"
  xdotool mousemove $((left + $1)) $(($(screen_height) - top + $2))
}
menu_open() { wait_until '[ "$(windows_of "$APP")" -gt "$base" ]' "$SLOW"; }
menu_closed() { wait_until '[ "$(windows_of "$APP")" = "$base" ]' "$SLOW"; }
# pick NAME HOW X Y KEYS...: pops the menu up with a click (HOW: 3 for a
# right click, 1 for a left one) at X Y, then types the keys (the last one
# chooses); a picture of the open menu is OUTDIR/menus-NAME.png.
pick() {
  local name="$1" how="$2" x="$3" y="$4"
  shift 4
  at "$x" "$y"
  xdotool click "$how"
  if ! menu_open; then
    check "$name: the menu pops up" false
    return
  fi
  xdotool key --delay 80 "${@:1:$#-1}"
  snap "menus-$name" 0 0 "$(screen_width)" "$(screen_height)"
  xdotool key "${@: -1}"
  if menu_closed; then
    check "$name: the entry closes the menu" true
  else
    check "$name: the entry closes the menu" false
    # Whatever opened instead goes, so the next menus can be told apart.
    xdotool key Escape
    cmd "dismiss"
  fi
  xdotool mousemove 0 0
}
alive() { check "$1: the program is still running" 'kill -0 "$APP" 2>/dev/null'; }
# The panel once it holds still, for comparing before and after.
panel() { snap "menus-$1"; }
changed() { ! cmp -s "$E2E_OUT/menus-$1.png" "$E2E_OUT/menus-$2.png"; }

# Team: the first card of the team's activity, below the charts; up from
# the bottom: its window, its project, its author.
cmd "tab 2"
at 240 400
xdotool click --repeat 8 --delay 30 5
pick team-card 3 240 620 Up Up Up Return
alive "a team card's show only"
at 240 400
xdotool click --repeat 20 --delay 30 4
cmd "tab 0"

# The first Inbox card: mark as read, pin to the top, show only its author.
panel inbox
pick read 3 240 215 Down Down Down Return
alive "mark as read"
panel inbox-read
check "mark as read redraws the card" 'changed inbox inbox-read'
pick pin 3 240 215 Down Down Down Down Down Down Return
alive "pin to the top"
check "the item is pinned" '[ "$(pref pinnedItems)" != "" ] && [ "$(pref pinnedItems)" != "[]" ]'
panel inbox-pinned
# Up from the bottom: its window, its folder, its project, its author.
pick author 3 240 215 Up Up Up Up Return
alive "show only the author"
panel inbox-author
check "show only the author filters the list" 'changed inbox-pinned inbox-author'

# The pickers of the header: project, filter, sort.
pick project-picker 1 210 100 Down Down Return
alive "the project picker"
pick filter-picker 1 315 100 Down Down Return
alive "the filter picker"
pick sort-picker 1 395 100 Down Down Return
alive "the sort picker"
cmd "project" "flag" "sort 0" "search"

# Sent: a card of mine and a reply in its thread.
cmd "tab 1"
pick sent 3 240 430 Up Up Return
alive "a sent card's project"
cmd "project"
# Its "mark as read" is off: the pin is the fifth entry.
pick reply 3 240 550 Down Down Down Down Down Return
alive "a thread reply's pin"

# Team: a member's tile.
cmd "tab 2"
pick member 3 110 240 Down Down Return
alive "a member's show only"

# Agents: an agent's commits switch to the commits tab.
cmd "tab 3"
pick agent 3 240 510 Down Down Down Down Down Return
alive "an agent's commits"

# Commits: a commit's project.
cmd "tab 4" "project" "flag"
pick commit 3 240 350 Up Up Return
alive "a commit's project"
cmd "project"

# Projects: a row's selection and its pin.
cmd "tab 5"
pick project-row 3 240 320 Down Return
alive "a project row's selection"
pick project-pin 3 240 320 Down Down Return
alive "a project row's pin"

# The window's own menu: from the header and from its button.
cmd "tab 0" "project"
pick header 3 100 20 Down Down Return
alive "the header menu's bar"
cmd "mode 0"
pick shape-button 1 423 23 Down Down Down Return
alive "the shape menu's icon"

kill "$APP"
wait "$APP" 2>/dev/null

# Every tab in English, whose texts go through the translation's
# patterns, with the preferences as they were before the menus above
# (the panel's shape, no filter, nothing pinned).
cp "$E2E_TMP/prefs-before-menus.json" "$PREFS"
e2e_pref lang 2
export VG_LOG="${VG_LOGS[1]}"
e2e_start || exit 1
# What a command draws is on the screen before the next command file is
# read: the first picture is of the drawn tab, and each next one is drawn
# once it differs from the one before.
cmd "tab 0" "show"
cmd "show"
snap menus-en-tab0
last=tab0
# drawn NAME: a new picture NAME differs from the last one.
drawn() { snap "menus-en-$1" && ! cmp -s "$E2E_OUT/menus-en-$1.png" "$E2E_OUT/menus-en-$last.png"; }
for t in 1 2 3 4 5; do
  cmd "tab $t"
  expect "English tab $t is drawn" "drawn tab$t" "$SLOW"
  last=tab$t
  if [ "$t" = 2 ]; then
    # The team tab below the window too.
    at 240 400
    xdotool click --repeat 30 --delay 30 5
    xdotool mousemove 0 0
    expect "the English team tab scrolls" "drawn tab2-end" "$SLOW"
    last=tab2-end
  fi
done
alive "the English tabs"
kill "$APP"
wait "$APP" 2>/dev/null
for VG_LOG in "${VG_LOGS[@]}"; do
  check "valgrind saw no invalid read or write ($(basename "$VG_LOG"))" \
    '[ -s "$VG_LOG" ] && ! grep -qE "Invalid (read|write)|Invalid free|Process terminating with default action of signal (6|11)" "$VG_LOG"'
  if grep -qE "Invalid (read|write)" "$VG_LOG" 2>/dev/null; then
    grep -E -A12 "Invalid (read|write)" "$VG_LOG" | head -80
  fi
done
e2e_report
