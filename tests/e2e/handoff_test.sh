#!/usr/bin/env bash
# Hand-off and local work through the developer command file, in Korean and
# English: the task dialog with typed presets, the pull-request form over a
# real git checkout, the agents and commits tabs; screenshots in OUTDIR.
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

ncalls() { [ -f "$calls" ] && wc -l < "$calls" || echo 0; }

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

# A dialog is a window of its own; it opens and closes in the program's time.
dialog_open() {
  wait_until '[ "$(windows_of "$APP")" -gt "$base" ]' || echo "no $1 appeared" >&2
}
dialog_closed() {
  wait_until '[ "$(windows_of "$APP")" = "$base" ]' || echo "a dialog stayed open" >&2
}

for lang in ko en; do
  [ "$lang" = en ] && e2e_pref lang 2 || e2e_pref lang 1
  rm -f "$calls"
  e2e_start || exit 1
  base="$(windows_of "$APP")"
  cmd "show" "size 448 800" "tab 0" "sheet" "type 빌드를 고쳐 줘" "type 테스트도"
  dialog_open "task dialog"
  snap "handoff-task-$lang"
  check "$lang: opening the dialog and typing runs no script" '[ "$(ncalls)" = 0 ]'
  cmd "dismiss"
  dialog_closed

  # The form opens once git has answered the look-ups.
  cmd "prform"
  dialog_open "pull-request form"
  snap "handoff-prform-$lang"
  cmd "dismiss"
  dialog_closed
  cmd "tab 3"
  snap "handoff-agents-$lang"
  cmd "tab 4"
  snap "handoff-commits-$lang"
  check "$lang: the program is still running" 'kill -0 "$APP"'
  kill "$APP"
  wait "$APP" 2>/dev/null
done

e2e_report
