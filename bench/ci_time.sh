#!/usr/bin/env bash
# How long scripts/test takes on two cores, as a small CI machine runs it:
# from a fresh clone in a scratch folder, pinned to CPUs 0 and 1 (or those
# CI_CPUS lists, e.g. CI_CPUS=2,3 to time two revisions side by side).
# Prints the time, its phases (plain build, plain tests, sanitizer build,
# sanitizer tests, and what runs beside the tests) and the load average
# around it; other work on the machine slows the figure down.
#   bench/ci_time.sh [REVISION | FOLDER]
# REVISION of this repository (HEAD by default), or the HEAD commit of the
# git checkout in FOLDER; what is not committed there is not timed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
arg="${1:-HEAD}"
if [ -d "$arg" ]; then
  repo="$(cd "$arg" && pwd)"
  rev="$(git -C "$repo" rev-parse HEAD)"
else
  repo="$ROOT"
  rev="$(git -C "$ROOT" rev-parse --verify "$arg^{commit}")"
fi
cpus="${CI_CPUS:-0,1}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
git clone -q --no-checkout "$repo" "$scratch/quillmere"
git -C "$scratch/quillmere" checkout -q "$rev"

echo "commit $rev on CPUs $cpus; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start="$(date +%s)"
status=0
taskset -c "$cpus" bash "$scratch/quillmere/scripts/test" >"$scratch/test.log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$scratch/test.log"
  echo "scripts/test failed (exit $status)"
fi
grep '^time: ' "$scratch/test.log" | sed 's/^time: /  /' || true
printf 'scripts/test on 2 cores: %dm %02ds\n' $((seconds / 60)) $((seconds % 60))
exit "$status"
