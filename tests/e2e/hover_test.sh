#!/usr/bin/env bash
# Hover under X, with real clicks: a menu grabs the pointer, and X tells
# the view the pointer was over nothing of its leaving meanwhile. Once the
# menu (or a dialog opened from it) goes, only the view under the pointer
# looks hovered: the panel is compared pixel for pixel with the panel with
# the pointer away, or freshly over the view where the pointer ended.
#   hover_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
e2e_start || exit 1
cmd "tab 0" "show"
base="$(windows_of "$APP")"
panel_ids="$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | sort)"
read -r _ left top width height < "$STATE/widget-win"
top=$(($(screen_height) - top))
# The panel above its footer, where a message may come and go.
area="$left $top $width $((height - 40))"

away() { xdotool mousemove 0 0; }
# over X Y: the pointer at panel coordinates, moved there in two steps
# like a hand, so the view hears it arrive.
over() {
  xdotool mousemove $((left + $1 - 1)) $((top + $2 - 1))
  xdotool mousemove $((left + $1)) $((top + $2))
}
shot() { snap "hover-$1" $area; }
# looks NAME REF: a new picture NAME is the picture REF, pixel for pixel.
looks() { shot "$1" && cmp -s "$E2E_OUT/hover-$1.png" "$E2E_OUT/hover-$2.png"; }
opened() { wait_until '[ "$(windows_of "$APP")" -gt "$base" ]'; }
closed() { wait_until '[ "$(windows_of "$APP")" = "$base" ]'; }
# The window the program opened last over its panel.
popup_id() {
  comm -13 <(echo "$panel_ids") <(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | sort) |
    head -n 1
}
# hovered NAME X Y: the pointer comes over the view at X Y, which shows it
# (NAME-rest is the picture with the pointer away, its pictures in, NAME-over
# the new one).
hovered() {
  away
  snap_settled "hover-$1-rest" $area
  over "$2" "$3"
  expect "$1: the pointer over it shows" "! looks $1-over $1-rest"
}

# A dialog opened from a card's menu (its reply), the pointer gone over the
# menu and then away; the dialog closed with the pointer away.
hovered reply 240 215
xdotool click 3
opened || check "reply: the menu pops up" false
menu="$(popup_id)"
eval "$(xdotool getwindowgeometry --shell "$menu")"
# Onto its first entry, then down to the reply.
xdotool mousemove $((X + 30)) $((Y + 12))
xdotool key --delay 60 Down Down Down Down Down Down Return
wait_until '[ "$(windows_of "$APP")" -gt "$base" ] && [ "$(popup_id)" != "$menu" ]' ||
  check "reply: the dialog opens" false
snap hover-reply-dialog 0 0 "$(screen_width)" "$(screen_height)"
away
cmd "dismiss"
closed || check "reply: the dialog closes" false
expect "reply: once the dialog closed, nothing looks hovered" "looks reply-after reply-rest"

# A card, a member's tile, a picker of the header, a row of each local tab:
# the menu dismissed by a click away from the panel.
while read -r name tab how x y; do
  cmd "tab $tab"
  hovered "$name" "$x" "$y"
  xdotool click "$how"
  opened || check "$name: its menu pops up" false
  away
  xdotool click 1
  closed || check "$name: a click away dismisses the menu" false
  expect "$name: dismissed away, nothing looks hovered" "looks $name-after $name-rest"
done <<'CASES'
card 0 3 240 215
member 2 3 110 240
picker 0 1 315 100
agent 3 3 240 510
commit 4 3 240 350
CASES

# Over another card after the menu went, only that card looks hovered, as
# when the pointer comes to it straight: moved there after the menu was
# dismissed away, or dismissing it with a click on that card (left of the
# menu).
cmd "tab 0"
hovered second 30 340
for how in moved clicked; do
  over 60 215
  xdotool click 3
  opened || check "$how there: the card's menu pops up" false
  if [ "$how" = moved ]; then
    away
    xdotool click 1
    closed
    over 30 340
  else
    over 30 340
    xdotool click 1
    closed
  fi
  expect "$how there: only the next card looks hovered" "looks second-$how second-over"
done
check "the program is still running" 'kill -0 "$APP" 2>/dev/null'
e2e_report
