#!/usr/bin/env bash
# How long scripts/test takes on two cores, as a small CI machine runs it:
# from a fresh clone of a commit (HEAD by default) in a scratch folder,
# pinned to CPUs 0 and 1. Prints the time, its split (plain build, plain
# tests, sanitizer build, sanitizer tests) and the load average around it;
# other work on the machine slows the figure down.
#   bench/ci_time.sh [REVISION]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rev="$(git -C "$ROOT" rev-parse "${1:-HEAD}")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
git clone -q --no-checkout "$ROOT" "$scratch/quillmere"
git -C "$scratch/quillmere" checkout -q "$rev"

echo "commit $rev; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start="$(date +%s)"
status=0
taskset -c 0,1 bash "$scratch/quillmere/scripts/test" >"$scratch/test.log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$scratch/test.log"
  echo "scripts/test failed (exit $status)"
fi
grep '^time: ' "$scratch/test.log" | sed 's/^time: /  /' || true
printf 'scripts/test on 2 cores: %dm %02ds\n' $((seconds / 60)) $((seconds % 60))
exit "$status"
