#!/usr/bin/env bash
# The list's thin scroll bar at the panel's right edge, pressed with the
# real mouse: a drag down the bar scrolls the list and leaves the width
# alone, and a drag on an edge beside the header still resizes. Free and
# docked left (the right edge's handle shows there) and docked right.
#   scrollbar_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
e2e_start || exit 1
cmd "tab 0" "show"

# The list starts 123 px down (the default text size): the thumb at the
# top of a list just shown lies from 125 px on, at least 24 px long.
thumb_y=135

# panel: L T W H of the panel window as X has it now (T from the top).
panel() {
  read -r L T W H < <(x_frame "$(win_field 1)")
  T=$(($(screen_height) - T))
}
# drag X Y DX DY: the left button pressed at X Y of the panel, moved by
# DX DY in steps like a hand, and let go.
drag() {
  local x=$((L + $1)) y=$((T + $2)) i
  xdotool mousemove $((x - 1)) "$y" mousemove "$x" "$y" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x + $3 * i / 8)) $((y + $4 * i / 8))
  done
  xdotool mouseup 1
}
# list NAME: a picture of the list's column of avatars, which only a
# scroll moves (a narrower panel wraps the texts beside it anew).
list() { snap "scrollbar-$1" "$L" $((T + 130)) 60 300; }
same_list() { list "$1" && cmp -s "$E2E_OUT/scrollbar-$1.png" "$E2E_OUT/scrollbar-$2.png"; }

for name in free docked-left docked-right; do
  # The edge's handle: x in the panel (-N: N from its right), how far it is
  # dragged and how much wider that makes the panel.
  case $name in
    free) cmd "pin off" "width 448"; edge=-2 dx=-56 wider=-56 ;;
    docked-left) cmd "set dockSide 0" "pin on" "width 448"; edge=-2 dx=56 wider=56 ;;
    docked-right) cmd "set dockSide 1" "pin on" "width 448"; edge=1 dx=-56 wider=56 ;;
  esac
  # From the top of the list, the pointer away from the panel.
  cmd "tab 0"
  xdotool mousemove 0 0
  expect "$name: the panel is in place" '[ "$(win_field 4)" = 448 ] && files_match_x'
  panel
  list "$name-top"
  # Down the bar, drifting inwards as a hand does.
  drag $((W - 3)) "$thumb_y" -20 150
  expect "$name: a drag down the scroll bar scrolls the list" "! same_list $name-moved $name-top"
  panel
  check "$name: and leaves the width alone" '[ "$W" = 448 ]'
  [ "$edge" -lt 0 ] && edge=$((W + edge))
  drag "$edge" 30 "$dx" 0
  expect "$name: a drag on the edge beside the header resizes" \
    '[ "$(win_field 4)" = $((448 + wider)) ] && files_match_x'
  snap "scrollbar-$name"
done

check "the program is still running" 'kill -0 "$APP" 2>/dev/null'
e2e_report
