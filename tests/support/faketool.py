#!/usr/bin/python3
# A stand-in for one program the widget runs (gh, git, a collector, the
# hand-off script): it records its call, then answers as the control files
# beside it say. NAME is its own file name:
#   NAME.sleep  seconds to wait first
#   NAME.next   moved over its snapshot file (targets.json names it)
#   NAME.err    written to standard error, then NAME.out to standard output
#   NAME.exit   its exit status (0 when absent)
import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
name = os.path.basename(__file__)


def control(ext):
    path = os.path.join(here, name + "." + ext)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


# Arguments that name files (a payload, say) are kept with their content.
files = {}
for arg in sys.argv[1:]:
    if os.path.isfile(arg):
        with open(arg, "rb") as f:
            files[arg] = f.read().decode("utf-8", "replace")
call = {"tool": name, "args": sys.argv[1:], "exe": sys.executable, "nice": os.nice(0),
        "pid": os.getpid(), "files": files}
# One write to a file opened for appending: calls running side by side
# never mix their lines.
log = os.open(os.path.join(here, "calls.log"), os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
os.write(log, (json.dumps(call) + "\n").encode())
os.close(log)

delay = control("sleep")
if delay:
    time.sleep(float(delay))
nxt = os.path.join(here, name + ".next")
if os.path.exists(nxt):
    with open(os.path.join(here, "targets.json")) as f:
        targets = json.load(f)
    dst = os.path.join(targets["state"], targets["files"][name])
    os.replace(nxt, dst)
    os.utime(dst)
err = control("err")
if err:
    sys.stderr.buffer.write(err)
    sys.stderr.flush()
out = control("out")
if out:
    sys.stdout.buffer.write(out)
code = control("exit")
sys.exit(int(code) if code else 0)
