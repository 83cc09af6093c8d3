#!/usr/bin/env bash
# The settings dialog of the real program under X: opened through the
# command file, its controls clicked where the page lays them out (theme,
# window shape, language), checked through the stored preferences, the
# window-position file and the process that the language change starts.
#   settings_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
e2e_pref settingsSection 1
e2e_start || exit 1

# The dialog window: the visible window of the program that is not the panel.
dialog() {
  local panel
  panel="$(win_field 1)"
  xdotool search --onlyvisible --pid "$APP" 2>/dev/null | while read -r id; do
    [ "$id" = "$panel" ] || { echo "$id"; break; }
  done
}
# tap X Y: a click at a point of the dialog, in its own coordinates; what
# it changes is checked with expect or waited for.
tap() {
  xdotool mousemove --window "$(dialog)" "$1" "$2" click 1
}
# The tab row is 480 wide at (20, 68) and shows seven tabs; a page starts at
# 104; a row's control spans 190 to 492.
tab_x() { echo $(( 20 + 480 * (2 * $1 + 1) / 14 )); }
seg_x() { echo $(( 190 + 302 * (2 * $1 + 1) / (2 * $2) )); }
row_y() { echo $(( 104 + $1 + 12 )); }

before="$(windows_of "$APP")"
cmd "settings"
expect "settings opens a dialog window" '[ "$(windows_of $APP)" = $((before + 1)) ]'
check "it opens on the tab stored last" '[ "$(pref settingsSection)" = 1 ]'
snap settings-look 0 0 "$(screen_width)" "$(screen_height)"

# Tab 1, first row: the theme.
tap "$(seg_x 2 3)" "$(row_y 40)"
expect "the theme control stores dark" '[ "$(pref theme)" = 2 ]'
snap settings-dark 0 0 "$(screen_width)" "$(screen_height)"

# Tab 2: the window shape (below the level row, its one-line note and the dock side).
tap "$(tab_x 2)" 81
expect "the tab row loads tab 2" '[ "$(pref settingsSection)" = 2 ]'
snap settings-position 0 0 "$(screen_width)" "$(screen_height)"
tap "$(seg_x 1 3)" "$(row_y "${E2E_SHAPE_ROW:-134}")"
expect "the shape control stores the bar" '[ "$(pref mode)" = 1 ]'
expect "the window follows: a 48 pt bar" \
  '[ "$(x_frame $(win_field 1) | cut -d" " -f4)" = 48 ]'
expect "choosing a shape closes the dialog" '[ "$(windows_of $APP)" = $before ]'
cmd "mode 0" "show"

# The stored keys, one a line.
pref_keys() {
  python3 -c 'import json, sys; print("\n".join(sorted(json.load(open(sys.argv[1])))))' "$PREFS"
}
# Copies of the program running on this runtime folder.
copies_here() {
  local p n=0
  for p in $(pidof "$(basename "$E2E_BIN")"); do
    tr '\0' '\n' < "/proc/$p/environ" 2> /dev/null |
      grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && n=$((n + 1))
  done
  echo "$n"
}

# Tab 0, first row: the language; the program starts a new copy of itself,
# which ends this one and waits for it before reading the preferences.
keys_before="$(pref_keys)"
cmd "settings"
wait_until "[ \"\$(windows_of $APP)\" = $((before + 1)) ]"
tap "$(tab_x 0)" 81
wait_until "[ \"\$(pref settingsSection)\" = 0 ]"
tap "$(seg_x 2 3)" "$(row_y 40)"
expect "the language is stored" '[ "$(pref lang)" = 2 ]'
lock="$XDG_RUNTIME_DIR/team.trondel.quillmere.pid"
expect "a new copy records itself in the lock file" \
  '[ -s "$lock" ] && [ "$(cat "$lock")" != $APP ]'
new="$(cat "$lock" 2>/dev/null)"
[ -n "$new" ] && [ "$new" != "$APP" ] && _e2e_pids+=("$new")
expect "the old copy is gone" '! kill -0 $APP 2>/dev/null'
check "the new copy runs" '[ -n "$new" ] && kill -0 "$new" 2>/dev/null'
expect "the new copy shows its panel" '[ "$(windows_of $new)" -ge 1 ]'
# It was told it is a relaunch, and got the PATH this script started the
# first copy with: the children's folders are not put in front twice.
check "the new copy is started as a relaunch" \
  'tr "\\0" "\\n" < /proc/$new/cmdline | grep -qx -- --relaunched'
check "the new copy starts from the original PATH" \
  '[ "$(tr "\\0" "\\n" < /proc/$new/environ | grep "^PATH=")" = "PATH=$PATH" ]'
snap settings-english 0 0 "$(screen_width)" "$(screen_height)"
check "one copy runs" '[ "$(copies_here)" = 1 ]'
cmd "set afterRelaunch 1"
check "the new copy's own write keeps every key there was" \
  '[ -z "$(comm -23 <(echo "$keys_before") <(pref_keys))" ] && [ "$(pref afterRelaunch)" = 1 ]'
[ -n "$new" ] && kill "$new" 2>/dev/null
e2e_report
