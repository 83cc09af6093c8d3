#!/usr/bin/env bash
# Starts the real program on a temporary home under X: a panel appears, a
# second start ends the first, a malformed feed is reported and survived.
set -u
BIN="$1"
[ -n "${E2E_OWN_X:-}" ] || E2E_OWN_X=1 exec bash "$(dirname "$0")/privatex.sh" bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

tmp="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -p "$tmp/home/.claude/state/brindlet" "$tmp/run" "$tmp/home/.config/team.trondel.quillmere"
chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run"
echo '{"onboarded": true, "lang": 1, "devCommands": true}' > "$XDG_CONFIG_HOME/team.trondel.quillmere/defaults.json"
state="$HOME/.claude/state/brindlet"
printf '{"unread": [ {"key": 1} ], "team": []}' > "$state/unread.json"

fail=0 passed=0 failed=0
check() {
  if eval "$2"; then echo "ok - $1"; passed=$((passed + 1))
  else echo "not ok - $1"; failed=$((failed + 1)); fail=1; return 1; fi
}
window_up() { wait_until "xdotool search --all --onlyvisible --pid $1 --name quillmere >/dev/null 2>&1"; }

"$BIN" 2> "$tmp/first.err" & first=$!; pids+=("$first")
check "a panel window appears" "window_up $first"
reported() { wait_until "grep -q 'unread.json 읽기 실패: ' '$tmp/first.err'"; }
check "the malformed feed is reported" reported ||
  { echo "--- its standard error:"; cat "$tmp/first.err"; }
# A tick after the report: it takes an empty command file away.
(umask 077 && : > "$state/widget-cmd")
wait_until "[ ! -e '$state/widget-cmd' ]" || echo "no tick took the command file" >&2
check "the program keeps running after a bad feed" "kill -0 $first 2>/dev/null"
check "the lang file is written" "[ \"\$(cat '$state/lang')\" = ko ]"

"$BIN" 2> "$tmp/second.err" & second=$!; pids+=("$second")
check "the second start shows its panel" "window_up $second"
check "the second start ends the first" "wait_until '! kill -0 $first 2>/dev/null'"
check "the second keeps running" "kill -0 $second 2>/dev/null"

echo "$passed passed, $failed failed"
exit $fail
