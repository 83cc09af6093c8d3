#!/usr/bin/env bash
# The first view of the demo home on a screen tall enough that the panel's
# automatic height, set after the first render, shows more of the list than
# that render made: in Korean and English, at the normal and the large text
# size, the list right after the start looks as it does rendered again.
#   firstview_test.sh BIN [XSNAP] [OUTDIR]
set -u
E2E_SCREEN=1920x1080
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
# Away from the panel, so no card looks hovered.
xdotool mousemove 0 0

# list: the list from below the header down to the footer's line at either
# text size, the footer's age left out, as an area to snap.
list() {
  local left top w h
  read -r _ left top w h < "$STATE/widget-win"
  echo "$left" $(($(screen_height) - top + 150)) "$w" $((h - 184))
}

# lang: 0 English, 1 Korean; fontSize: 1 normal, 2 large.
for lang in en:0 ko:1; do
  for size in normal:1 large:2; do
    name="firstview-${lang%:*}-${size%:*}"
    e2e_pref lang "${lang#*:}"
    e2e_pref fontSize "${size#*:}"
    e2e_start || exit 1
    # Its pictures in, and no render since.
    snap_settled "$name-first" $(list)
    # The same tab again: a render with the panel at its height.
    cmd "tab 0"
    snap "$name-again" $(list)
    check "${lang%:*}, ${size%:*} text: the first view draws every card in it" \
      "cmp -s '$E2E_OUT/$name-first.png' '$E2E_OUT/$name-again.png'"
    kill "$APP"
    wait "$APP" 2>/dev/null
  done
done

e2e_report
