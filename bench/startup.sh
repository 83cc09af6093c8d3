#!/usr/bin/env bash
# Start-up of the widget on the demo home under Xvfb: time from exec to the
# visible panel, and resident memory 10 s later.
#   bench/startup.sh   (RUNS=5)
# Targets: panel within 400 ms, VmRSS under 80 MB.
source "$(dirname "${BASH_SOURCE[0]}")/widget_env.sh"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1440x900x24" bash "$0" "$@"; fi
RUNS="${RUNS:-5}"

tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
times=()
for run in $(seq 1 "$RUNS"); do
  rm -rf "$tmp/home" "$tmp/run"
  bench_home "$tmp"
  PIN= mapped_ms "$tmp/err.log" || { echo "run $run: no panel appeared"; exit 1; }
  times+=("$ms")
  if [ "$run" -eq "$RUNS" ]; then
    sleep 10
    rss="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done
sorted="$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')"
median="$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
echo "start to visible panel: median ${median} ms over $RUNS runs (${sorted% }) (target < 400 ms)"
awk -v kb="$rss" 'BEGIN { printf "VmRSS after 10 s: %.1f MB (target < 80 MB)\n", kb / 1024 }'
