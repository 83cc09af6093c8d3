#!/usr/bin/env bash
# The feed and the threads on the demo home, driven through the command
# file: cards on the feed tabs, a thread view and a reply sent through a
# fake gh that records its arguments; then a card of a long feed driven
# after the feed scrolled far away and back: press, hover pills, menu.
#   feed_test.sh BIN [XSNAP] [OUTDIR]
# The program runs gh from fixed places only, so the fake is mounted over
# /usr/local/bin in a mount namespace of this test's own.
set -u
if [ -z "${E2E_OWN_NS:-}" ]; then
  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: no private mount namespace" >&2
    exit 77
  fi
  fake="$(mktemp -d)"
  cat > "$fake/gh" <<'GH'
#!/usr/bin/env bash
# Records each call on one line and answers from the endpoint's shape.
printf '%s\n' "$*" >> "$E2E_GH_LOG"
path=""
for a in "$@"; do case "$a" in repos/*) path="$a" ;; esac; done
case "$path" in
  */comments*|*/reviews*) echo '[]' ;;
  */pulls/*) echo '{"number":7,"state":"open","draft":false,"merged":false,"title":"데모","user":{"login":"mina"},"body":"본문","additions":3,"deletions":1,"changed_files":2,"head":{"ref":"feat"},"base":{"ref":"main"}}' ;;
  */issues/*) echo '{"number":7,"state":"open","title":"데모","user":{"login":"mina"},"body":"본문","comments":0,"html_url":"https://github.com/a/b/issues/7"}' ;;
  *) echo '{}' ;;
esac
GH
  chmod 755 "$fake/gh"
  export E2E_GH_LOG="$fake/calls"
  : > "$E2E_GH_LOG"
  E2E_OWN_NS=1 unshare -m --propagation private bash -c \
    'mount --bind "$1" /usr/local/bin || exit 1; shift; bash "$@"' _ "$fake" "$0" "$@"
  status=$?
  rm -rf "$fake"
  exit $status
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"
e2e_start || exit 1


for t in 0 1 2; do
  cmd "tab $t" "show"
  snap "feed-tab$t"
done
check "tab 2 is stored" '[ "$(pref tab)" = 2 ]'

base="$(windows_of "$APP")"
cmd "tab 0" "thread"
expect "the thread view reads the thread through gh" 'grep -q "/issues/" "$E2E_GH_LOG"'
# The view opens once every read has answered.
wait_until '[ "$(windows_of "$APP")" -gt "$base" ]' || echo "no thread view appeared" >&2
snap feed-thread 0 0 "$(screen_width)" "$(screen_height)"
cmd "dismiss"
wait_until '[ "$(windows_of "$APP")" = "$base" ]' || echo "the thread view stayed" >&2

cmd "reply"
expect "reply opens its form" '[ "$(windows_of "$APP")" -gt "$base" ]'
form="$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | tail -n 1)"
xdotool windowfocus --sync "$form" 2>/dev/null
xdotool type --delay 20 "@here 고마워요"
snap feed-reply 0 0 "$(screen_width)" "$(screen_height)"
xdotool key ctrl+Return
expect "the reply goes to the issues endpoint with -f" \
  'grep -q "^api repos/.*/issues/[0-9]*/comments -f body=@here" "$E2E_GH_LOG"'
check "no field is sent with -F" '! grep -q -- " -F " "$E2E_GH_LOG"'
check "the program is still running" 'kill -0 "$APP" 2>/dev/null'

# A long feed: the second card driven after the feed scrolled far away (its
# card released) and back (made again from its rectangle and row).
kill "$APP"
wait "$APP" 2>/dev/null
python3 - "$STATE/unread.json" <<'PY'
import json, sys
path = sys.argv[1]
d = json.load(open(path))
items = []
for n in range(3000):
    it = dict(d["unread"][n % len(d["unread"])])
    it["key"] = "%s:%d" % (it["key"], n)
    items.append(it)
json.dump(dict(d, unread=items), open(path, "w"), ensure_ascii=False)
PY
e2e_start || exit 1
cmd "tab 0" "show"
read -r _ left top width height < "$STATE/widget-win"
top=$(($(screen_height) - top))
# The panel above its footer, where a message of the open stays a while.
feed_area="$left $top $width $((height - 40))"
# Panel coordinates of the second card, and of its meta line's reply pill.
card_x=224 card_y=330 reply_x=310 reply_y=294
away() { xdotool mousemove 0 0; }
over() { xdotool mousemove $((left + $1)) $((top + $2)); }
# same_as NAME REF [X Y W H]: a new picture NAME (of the panel or the area)
# is the picture REF, pixel for pixel.
same_as() { snap "$1" "${@:3}" && cmp -s "$E2E_OUT/$1.png" "$E2E_OUT/$2.png"; }
# scroll BUTTON: wheel clicks over the card, far more than a band of cards.
scroll() {
  over "$card_x" "$card_y"
  xdotool click --repeat 300 --delay 2 "$1"
  away
}

away
check "the long feed's first view settles" 'snap_settled long-top'
snap long-top-area $feed_area
over "$card_x" "$card_y"
snap long-hover
check "hovering the card shows its pills" '! cmp -s "$E2E_OUT/long-top.png" "$E2E_OUT/long-hover.png"'
scroll 5
expect "the feed scrolls far away" '! same_as long-away long-top'
scroll 4
expect "back at the top, the cards made again look as before" 'same_as long-back long-top'
over "$card_x" "$card_y"
expect "hovering the card made again shows the same pills" 'same_as long-back-hover long-hover'

base="$(windows_of "$APP")"
over "$reply_x" "$reply_y"
xdotool click 1
expect "its reply pill opens the reply form" '[ "$(windows_of "$APP")" -gt "$base" ]'
cmd "dismiss"
expect "the reply form closes" '[ "$(windows_of "$APP")" = "$base" ]'

over "$card_x" "$card_y"
xdotool click 3
expect "a right click opens its menu" '[ "$(windows_of "$APP")" -gt "$base" ]'
xdotool key Escape
expect "Escape closes the menu" '[ "$(windows_of "$APP")" = "$base" ]'

away
: > "$E2E_GH_LOG"
cmd "press $card_x $card_y"
expect "press opens its thread" '[ "$(windows_of "$APP")" -gt "$base" ] && grep -q "/pulls/" "$E2E_GH_LOG"'
cmd "dismiss"
expect "the thread view closes" '[ "$(windows_of "$APP")" = "$base" ]'
snap long-read $feed_area
check "the opened card looks read" '! cmp -s "$E2E_OUT/long-read.png" "$E2E_OUT/long-top-area.png"'
scroll 5
expect "the feed scrolls far away again" '! same_as long-away-read long-read $feed_area'
scroll 4
expect "made again, the card still looks read" 'same_as long-back-read long-read $feed_area'
check "the program is still running" 'kill -0 "$APP" 2>/dev/null'
e2e_report
