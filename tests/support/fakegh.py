#!/usr/bin/python3
# A stand-in gh: appends its arguments as one JSON line to gh.log, then
# answers `gh api` by the method (-X, else POST with -f or -F, else GET)
# and the path (its first argument that is no option) from routes.json
# beside it: [{"method": M or "", "path": P, "out": text, "err": text,
# "code": exit status, "sleep": seconds}], the last one given first. An
# empty method matches any. Anything else fails as GitHub does for an
# unknown path. Every run appends a line to gh.done just before it exits.
import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
args = sys.argv[1:]
with open(os.path.join(here, "gh.log"), "a") as f:
    f.write(json.dumps(args) + "\n")

method, path, i = "GET", "", 1
with_value = ("-X", "--method", "-f", "-F", "--raw-field", "--field", "-q", "--jq", "-H",
              "--header", "--input", "-t", "--template")
while args[:1] == ["api"] and i < len(args):
    a = args[i]
    if a in ("-X", "--method"):
        method = args[i + 1] if i + 1 < len(args) else method
    elif a in ("-f", "-F", "--raw-field", "--field") and "-X" not in args:
        method = "POST"
    if a in with_value:
        i += 2
        continue
    if not a.startswith("-") and not path:
        path = a
    i += 1

answer = {"out": "", "err": "gh: Not Found (HTTP 404)\n", "code": 1}
p = os.path.join(here, "routes.json")
if args[:1] == ["api"] and os.path.exists(p):
    with open(p) as f:
        for r in reversed(json.load(f)):
            if r["path"] == path and r["method"] in ("", method):
                answer = r
                break
if answer.get("sleep"):
    time.sleep(answer["sleep"])
sys.stderr.write(answer.get("err", ""))
sys.stderr.flush()
sys.stdout.write(answer.get("out", ""))
sys.stdout.flush()
with open(os.path.join(here, "gh.done"), "a") as f:
    f.write(path + "\n")
sys.exit(answer.get("code", 0))
