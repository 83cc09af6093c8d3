#!/usr/bin/env bash
# Terminal lines of the real program, resumed through the command file: the
# terminal $TERMINAL names runs the line, with the arguments $TERMINAL gives
# it; the CLI is the one the agent environment finds (in ~/.npm-global/bin,
# or in a folder that only PATH holds); a failing line stays on screen until
# Enter; a folder that is no folder starts nothing.
#   terminal_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"

log="$E2E_TMP/term"
work="$E2E_TMP/work dir"
mkdir -p "$work" "$HOME/.npm-global/bin" "$E2E_TMP/volta/bin"

# A stand-in terminal: records its arguments and the PATH it got, then runs
# what follows -e as a terminal would, with nobody typing.
cat > "$E2E_TMP/fake-term" <<SH
#!/bin/sh
{ printf '%s\n' "\$@"; echo ---; } >> '$log.args'
printf '%s\n' "\$PATH" >> '$log.path'
while [ "\$1" != -e ]; do shift; done
shift
"\$@" >> '$log.out' 2>&1 < /dev/null
echo "exit \$?" >> '$log.out'
SH
# claude only where npm puts it, codex only on the inherited PATH.
cat > "$HOME/.npm-global/bin/claude" <<'SH'
#!/bin/sh
echo "claude $* in $(pwd)"
echo "No conversation found with session ID: $2"
exit 1
SH
cat > "$E2E_TMP/volta/bin/codex" <<'SH'
#!/bin/sh
echo "codex $* in $(pwd)"
SH
chmod +x "$E2E_TMP/fake-term" "$HOME/.npm-global/bin/claude" "$E2E_TMP/volta/bin/codex"

python3 - "$STATE/agents.json" "$work" <<'PY'
import json, sys
path, work = sys.argv[1:]
d = json.load(open(path))
base = d["agents"][0]
def agent(i, harness, cwd):
    a = dict(base, id=i, harness=harness, cwd=cwd, status="ended")
    a.pop("pid", None)
    return a
d["agents"] = [agent("sess-1", "claude", work), agent("sess-2", "codex", work),
               agent("sess-3", "claude", "-")]
json.dump(d, open(path, "w"), ensure_ascii=False)
PY

# $TERMINAL with its own options, in shell words.
export PATH="$E2E_TMP/volta/bin:$PATH" TERMINAL="$E2E_TMP/fake-term --title 'a \"b\"'"
inherited="$PATH"
# The children's PATH: ~/.local/bin and /usr/local/bin, the inherited PATH,
# then the installers' folders it lacks; each folder once.
want_path=""
IFS=: read -r -a inherited_dirs <<<"$inherited"
for d in "$HOME/.local/bin" /usr/local/bin "${inherited_dirs[@]}" "$HOME/.npm-global/bin" \
  "$HOME/.bun/bin" "$HOME/.cargo/bin" /usr/bin; do
  [ -n "$d" ] || continue
  case ":$want_path:" in *":$d:"*) ;; *) want_path="${want_path:+$want_path:}$d" ;; esac
done
e2e_start || exit 1

calls() { if [ -f "$log.args" ]; then grep -c '^---$' "$log.args"; else echo 0; fi; }

# The agent in "-" first: had it started a terminal, that would be call 1.
cmd "resume 2" "resume 0"
# The held line's prompt ends without a line feed: "exit N" follows it.
check "the claude line ran and ended" 'wait_until "grep -q \"exit 1$\" \"$log.out\" 2>/dev/null" 30'
check "a folder named - starts no terminal" '[ "$(calls)" = 1 ]'
check "the terminal gets its own words, then the line as sh -c, one argument" \
  '[ "$(sed -n 1,5p "$log.args" | tr "\n" "|")" = "--title|a \"b\"|-e|/bin/sh|-c|" ]'
check "claude from ~/.npm-global/bin ran in the agent's folder" \
  'grep -qxF "claude -r sess-1 in $work" "$log.out"'
check "its failure stays on screen, waiting for Enter" \
  'grep -qF "실패함 · Enter 키를 누르면 창을 닫음" "$log.out"'
check "the children's PATH: the leading folders, the inherited one, the rest once" \
  '[ "$(head -1 "$log.path")" = "$want_path" ]'

cmd "resume 1"
check "codex found only on PATH runs too" \
  'wait_until "grep -qxF \"codex resume sess-2 in $work\" \"$log.out\"" 30'
check "a line that succeeds just ends" '[ "$(grep -c "^exit 0$" "$log.out")" = 1 ]'
check "the program is still running" 'kill -0 "$APP"'
e2e_report
