#!/usr/bin/env bash
# Sends a repository invitation end to end: the command file opens the
# form, its Ctrl+Return shortcut sends it, and a stand-in gh answers the account check
# and the invitation. The stand-in is put where the program looks for gh
# (/usr/local/bin) inside a mount namespace of the test's own.
#   team_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
if [ -z "${E2E_OWN_NS:-}" ]; then
  if ! unshare -r -m true 2>/dev/null; then
    echo "skipped: no user namespaces"
    exit 77
  fi
  E2E_OWN_NS=1 exec unshare -r -m bash "$0" "$@"
fi
e2e_init "$@"

mkdir -p "$E2E_TMP/bin"
GH_LOG="$E2E_TMP/gh.log"
: > "$GH_LOG"
cat > "$E2E_TMP/bin/gh" <<GH
#!/bin/sh
printf '%s\n' "\$*" >> "$GH_LOG"
case "\$*" in
  "api users/"*) printf '{"login":"%s","type":"User"}\n' "\${2#users/}" ;;
  "api -X PUT repos/"*"/collaborators/"*) printf '{"id":77,"permissions":"write"}\n' ;;
  *) echo "HTTP 404: Not Found" >&2; exit 1 ;;
esac
GH
chmod +x "$E2E_TMP/bin/gh"
mount --bind "$E2E_TMP/bin" /usr/local/bin

e2e_start || exit 1
before="$(windows_of "$APP")"
cmd "show" "invite newbie"
expect "invite opens the form" '[ "$(windows_of "$APP")" = $((before + 1)) ]'
snap team-invite 0 0 "$(screen_width)" "$(screen_height)"

form="$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | tail -1)"
# The form's own shortcut for sending, typed into the focused form.
xdotool windowfocus --sync "$form" 2>/dev/null
xdotool key ctrl+Return
check "the account is checked, then the invitation sent" \
  'wait_until "[ \"\$(wc -l < \"$GH_LOG\" 2>/dev/null)\" = 2 ]" &&
   [ "$(sed -n 1p "$GH_LOG")" = "api users/newbie" ] &&
   [ "$(sed -n 2p "$GH_LOG")" = "api -X PUT repos/minji-dev/quill-notes/collaborators/newbie -f permission=push" ]'
expect "the form closes after the invitation" '[ "$(windows_of "$APP")" = "$before" ]'
snap team-invited

e2e_report
