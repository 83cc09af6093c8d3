#!/usr/bin/env bash
# The feed and the threads on the demo home, driven through the command
# file: cards on the feed tabs, a thread view and a reply sent through a
# fake gh that records its arguments.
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
e2e_report
