#!/usr/bin/env bash
# A FIFO, a link, a folder and a file far over any reader's limit put at
# every outside path the program reads or writes: the panel still appears
# and keeps taking commands through the command file, while the snapshots
# come and go and the views read the avatars; no link is written through.
#   hostile_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
ARGS=("$@")
# Nothing here waits for an animation to end: a command is done once taken.
export E2E_SETTLE=0

# plant KIND PATH: the thing at PATH, whatever was there before. A link
# points at a file of its own outside the state folder.
plant() {
  local kind="$1" path="$2"
  rm -rf "$path"
  mkdir -p "$(dirname "$path")"
  case "$kind" in
    fifo) mkfifo "$path" ;;
    link)
      local target
      target="$(mktemp "$E2E_TMP/targets/XXXXXX")"
      echo untouched > "$target"
      ln -s "$target" "$path" ;;
    folder) mkdir "$path" ;;
    big) truncate -s 1G "$path" ;;
  esac
}

snapshots() { echo "$STATE/unread.json" "$STATE/ops.json" "$STATE/agents.json" "$STATE/account.json"; }

# Every file the program reads from places others can write to, and the
# files it writes next to them.
outside_paths() {
  snapshots
  echo "$STATE/harnesses.json" "$STATE/prefs.json" "$STATE/lang" "$STATE/widget-win" \
    "$STATE/widget-wins" "$XDG_RUNTIME_DIR/team.trondel.quillmere.pid" \
    "$XDG_CONFIG_HOME/autostart/team.trondel.quillmere.desktop" "$HOME/.claude/settings.json"
  local a
  for a in "$E2E_ROOT"/demo/.claude/state/brindlet/avatars/*.png; do
    echo "$STATE/avatars/$(basename "$a")"
  done
}

# A regular file of ours alone, not a link, small.
private_file() {
  [ -f "$1" ] && [ ! -L "$1" ] && [ "$(stat -c %a "$1")" = 600 ] && [ "$(stat -c %s "$1")" -lt 65536 ]
}

untouched_targets() {
  local t
  for t in "$E2E_TMP"/targets/*; do
    [ -e "$t" ] || continue
    [ "$(cat "$t")" = untouched ] || { echo "written through a link: $t" >&2; return 1; }
  done
}

# One start with KIND at every outside path.
run_kind() (
  local kind="$1" p
  e2e_init "${ARGS[@]}"
  mkdir -p "$E2E_TMP/targets"
  for p in $(outside_paths); do plant "$kind" "$p"; done
  check "$kind: the panel appears" e2e_start
  check "$kind: commands are taken" 'cmd "tab 1"'
  check "$kind: and run" '[ "$(pref tab)" = 1 ]'

  # Readable snapshots again, so the cards and the team grid show people
  # and read their avatars; the dialogs read the autostart entry, the
  # agent's settings and the harness file; leaving the guide writes prefs.json.
  for p in $(snapshots); do
    rm -rf "$p"
    cp "$E2E_ROOT/demo/.claude/state/brindlet/$(basename "$p")" "$p"
  done
  check "$kind: views and dialogs over the planted files" \
    'cmd "tab 3" "tab 0" "settings" "dismiss" "env" "dismiss" "onboard 2" "dismiss"'
  # And the snapshots replaced while it runs.
  for p in $(snapshots); do plant "$kind" "$p"; done
  check "$kind: still taking commands" 'cmd "tab 2"'
  check "$kind: and running them" '[ "$(pref tab)" = 2 ]'

  check "$kind: no link was written through" untouched_targets
  if [ "$kind" != folder ]; then
    check "$kind: the files it writes replaced what was planted" \
      'wait_until "private_file $STATE/prefs.json && private_file $STATE/lang && private_file $STATE/widget-win && private_file $STATE/widget-wins" 10'
  fi
  # Where the position file is a folder, the whole screen.
  if [ "$kind" = folder ]; then snap "hostile-$kind" 0 0 "$(screen_width)" "$(screen_height)"; else snap "hostile-$kind"; fi
  e2e_report
)

# The preferences themselves in the way: no commands are run then (they are
# switched on there), but the file is still taken, so the window is alive.
# A link there is followed, as a linked dotfile is meant to be.
run_prefs() (
  local kind="$1"
  e2e_init "${ARGS[@]}"
  mkdir -p "$E2E_TMP/targets"
  plant "$kind" "$PREFS"
  check "prefs $kind: the panel appears" e2e_start
  check "prefs $kind: the command file is taken" 'cmd "tab 1"'
  e2e_report
)

status=0
for kind in fifo link folder big; do run_kind "$kind" || status=1; done
for kind in fifo folder big; do run_prefs "$kind" || status=1; done
exit $status
