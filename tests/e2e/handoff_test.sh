#!/usr/bin/env bash
# Hand-off through the developer command file: the task dialog sends an
# instruction to a stand-in hand-off script that records its argument, the
# payload file's mode and content; a payload folder that is a link makes the
# send fail in the dialog; the pull-request form reads a real git checkout.
#   handoff_test.sh BIN [XSNAP] [OUTDIR]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_x "$@"
e2e_init "$@"

tools="$HOME/.claude/tools"
mkdir -p "$tools"
cat > "$tools/hollisk.py" <<'PY'
#!/usr/bin/python3
import json, os, stat, sys
here = os.path.dirname(os.path.abspath(__file__))
path = sys.argv[1]
rec = {"args": sys.argv[1:],
       "mode": oct(stat.S_IMODE(os.lstat(path).st_mode)),
       "folder": os.path.dirname(path),
       "folder_mode": oct(stat.S_IMODE(os.lstat(os.path.dirname(path)).st_mode)),
       "payload": json.load(open(path))}
with open(os.path.join(here, "calls.jsonl"), "a") as f:
    f.write(json.dumps(rec, ensure_ascii=False) + "\n")
print('{"how": "inbox"}')
PY
chmod +x "$tools/hollisk.py"
calls="$tools/calls.jsonl"

# call N FIELD: a field of the Nth recorded call (payload keys as payload.KEY).
call() {
  python3 - "$calls" "$1" "$2" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
v = rows[int(sys.argv[2]) - 1]
for k in sys.argv[3].split("."):
    v = v.get(k, "<absent>") if isinstance(v, dict) else "<absent>"
print(v if isinstance(v, str) else json.dumps(v, ensure_ascii=False))
PY
}
ncalls() { [ -f "$calls" ] && wc -l < "$calls" || echo 0; }
first_session() {
  python3 -c 'import json,sys; print([s for s in json.load(open(sys.argv[1]))["sessions"] if s.get("id")][0]["id"])' \
    "$STATE/ops.json"
}

# A checkout with a bare origin, on a branch one commit ahead, for the
# pull-request form; the first running agent works in it.
repo="$E2E_TMP/checkout"
git init -q --bare "$E2E_TMP/origin.git"
git init -q -b main "$repo"
git -C "$repo" -c user.name=t -c user.email=t@e commit -q --allow-empty -m base
git -C "$repo" remote add origin "$E2E_TMP/origin.git"
git -C "$repo" push -q origin main
git -C "$repo" remote set-head origin main
git -C "$repo" checkout -q -b feature/scroll
git -C "$repo" -c user.name=t -c user.email=t@e commit -q --allow-empty -m "가상 스크롤 고침"
python3 - "$STATE/agents.json" "$repo" <<'PY'
import json, sys
path, repo = sys.argv[1:]
d = json.load(open(path))
for a in d["agents"]:
    if "/" in (a.get("repo") or "") and a.get("cwd") and a.get("status") != "ended":
        a["cwd"] = repo
        break
json.dump(d, open(path, "w"), ensure_ascii=False)
PY

# send: Ctrl+Return in the panel, where the instruction has the focus.
send() {
  local win
  win="$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | head -n 1)"
  xdotool windowfocus "$win" 2>/dev/null
  sleep 0.2
  xdotool key --clearmodifiers ctrl+Return
}

for lang in ko en; do
  [ "$lang" = en ] && e2e_pref lang 2 || e2e_pref lang 1
  rm -f "$calls"
  e2e_start || exit 1
  cmd "show" "tab 0" "sheet" "type 빌드를 고쳐 줘" "type 테스트도"
  snap "handoff-task-$lang"
  send
  check "$lang: the send runs the hand-off script once" 'wait_until "[ \"\$(ncalls)\" = 1 ]" 10'
  if [ "$(ncalls)" = 1 ]; then
    check "$lang: the payload is in the runtime folder's private folder" \
      '[ "$(call 1 folder)" = "$XDG_RUNTIME_DIR/quillmere" ]'
    check "$lang: the file has mode 0600, its folder 0700" \
      '[ "$(call 1 mode)" = 0o600 ] && [ "$(call 1 folder_mode)" = 0o700 ]'
    check "$lang: the file is named hollisk-<UUID>.json in upper case" \
      '[[ "$(basename "$(call 1 args | python3 -c "import json,sys; print(json.load(sys.stdin)[0])")")" =~ ^hollisk-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\.json$ ]]'
    check "$lang: the typed instruction goes along" \
      '[ "$(call 1 payload.instruction)" = "$(printf "%s\n%s" "빌드를 고쳐 줘" "테스트도")" ]'
    check "$lang: aimed at the first running session" \
      '[ "$(call 1 payload.session)" = "$(first_session)" ]'
  fi
  sleep 1
  snap "handoff-sent-$lang"

  # A payload folder that is a link: nothing runs, the dialog keeps the text.
  mv "$XDG_RUNTIME_DIR/quillmere" "$XDG_RUNTIME_DIR/quillmere.real"
  mkdir -p "$E2E_TMP/elsewhere"
  ln -s "$E2E_TMP/elsewhere" "$XDG_RUNTIME_DIR/quillmere"
  cmd "sheet" "type 다시"
  send
  sleep 1.5
  check "$lang: a linked payload folder starts no script" '[ "$(ncalls)" = 1 ]'
  check "$lang: nothing is written through the link" '[ -z "$(ls -A "$E2E_TMP/elsewhere")" ]'
  snap "handoff-failed-$lang"
  cmd "dismiss"
  rm "$XDG_RUNTIME_DIR/quillmere"
  mv "$XDG_RUNTIME_DIR/quillmere.real" "$XDG_RUNTIME_DIR/quillmere"

  cmd "prform"
  sleep 2
  snap "handoff-prform-$lang"
  cmd "dismiss"
  cmd "tab 3"
  snap "handoff-agents-$lang"
  cmd "tab 4"
  snap "handoff-commits-$lang"
  check "$lang: the program is still running" 'kill -0 "$APP"'
  kill "$APP"
  wait "$APP" 2>/dev/null
done

e2e_report
