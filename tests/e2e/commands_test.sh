#!/usr/bin/env bash
# Drives the real program under X through the developer command file: tabs,
# size, shapes, pinning, project windows and a dialog, checked through the
# stored preferences, the window-position files and the X windows.
#   commands_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
e2e_start || exit 1
snap commands-start

cmd "tab 3"
check "tab 3 is stored" '[ "$(pref tab)" = 3 ]'
cmd "tab 0"
check "tab 0 is stored" '[ "$(pref tab)" = 0 ]'

E2E_CMD_MODE=0666 cmd "tab 4"
check "a world-writable file is taken without effect" '[ "$(pref tab)" = 0 ]'

cmd "size 420 640" "show"
expect "size sets the width" '[ "$(win_field 4)" = 420 ]'
expect "size sets the height" '[ "$(win_field 5)" = 640 ]'
check "size turns the automatic height off" '[ "$(pref autoHeight)" = false ]'
snap commands-size

cmd "mode 1" "show"
expect "mode 1 is a 48 pt bar" '[ "$(win_field 5)" = 48 ] && [ "$(win_field 4)" = 420 ]'
snap commands-bar
cmd "mode 0" "show"
expect "mode 0 is the panel again" '[ "$(win_field 5)" = 640 ]'
cmd "mode 2"
expect "a shape alone rewrites the position files" '[ "$(win_field 5)" = 48 ] && files_match_x'
cmd "mode 0"
expect "and back again" '[ "$(win_field 5)" = 640 ] && files_match_x'

cmd "pin on" "show"
expect "the pinned window is listed alone" '[ "$(wins_count)" = 1 ] && [ "$(wins_line 1 | cut -d" " -f1)" = - ]'
expect "the pinned window runs down the screen side" \
  '[ "$(win_field 5)" = $(( $(screen_height) - 20 )) ] &&
   [ $(( $(win_field 2) + $(win_field 4) )) = $(( $(screen_width) - 10 )) ]'
snap commands-pinned

cmd "projwin a/b"
expect "projwin lists two windows" '[ "$(wins_count)" = 2 ]'
expect "the primary first, then a/b" \
  '[ "$(wins_line 1 | cut -d" " -f1)" = - ] && [ "$(wins_line 2 | cut -d" " -f1)" = a/b ]'
check "projwin saves the project window" '[ "$(pref projectWindows)" = "[\"a/b\"]" ]'
expect "after projwin the files give the frames the windows have" files_match_x
snap commands-projwin 0 0 "$(screen_width)" "$(screen_height)"

cmd "closeproj a/b"
expect "closeproj leaves one line" '[ "$(wins_count)" = 1 ] && [ "$(wins_line 1 | cut -d" " -f1)" = - ]'
expect "after closeproj the files give the frame the primary has" files_match_x

before="$(win_field 1)"
cmd "set windowLevel 1"
expect "the level change makes a new native window" '[ "$(win_field 1)" != "$before" ]'
expect "after a level change the files name the live window" files_match_x

before="$(windows_of "$APP")"
cmd "confirm"
expect "confirm opens a dialog window" '[ "$(windows_of "$APP")" = $((before + 1)) ]'
snap commands-confirm 0 0 "$(screen_width)" "$(screen_height)"
cmd "dismiss"
expect "dismiss closes it" '[ "$(windows_of "$APP")" = "$before" ]'

check "the program is still running" 'kill -0 "$APP" 2>/dev/null'
e2e_report
