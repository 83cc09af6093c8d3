#!/usr/bin/env bash
# Big avatars against the demo's own: seconds from the start of the widget
# until it takes its first command file, with FILE at every demo avatar, side
# by side with a start on the demo's avatars.
#   bench/avatar_start.sh [FILE]   (RUNS=3; BIN=build/quillmere)
# Without FILE, a 4096 x 4096 PNG of a few KB stands in (Python's zlib).
# Target: the ratio stays under 1.5; the pictures are read off the window's
# thread and a source above 1024 px a side is refused from its header.
set -u
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(realpath "${BIN:-$ROOT/build/quillmere}")"
RUNS="${RUNS:-3}"
export E2E_SCREEN=1440x900
source "$ROOT/tests/e2e/lib.sh"
e2e_need_x "$@"

big="$(mktemp --suffix=.png)"
trap 'rm -f "$big"' EXIT
if [ -n "${1:-}" ]; then
  cp "$1" "$big"
else
  python3 - "$big" <<'PY'
import struct, sys, zlib
side = 4096
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
row = b"\0" + b"\x5b\x8d\xef" * side
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(row * side, 9)) + chunk(b"IEND", b""))
open(sys.argv[1], "wb").write(png)
PY
fi

# first_command [FILE]: one start on a fresh demo home; prints the seconds.
first_command() (
  e2e_init "$BIN" "" "$(mktemp -d)"
  if [ -n "${1:-}" ]; then
    for f in "$STATE"/avatars/*.png; do cp "$1" "$f"; done
  fi
  local t0 t1
  t0="$(date +%s%N)"
  "$E2E_BIN" 2>>"$E2E_TMP/app.err" &
  APP=$!
  _e2e_pids+=("$APP")
  E2E_CMD_WAIT=300 cmd "tab 1" || exit 1
  t1="$(date +%s%N)"
  echo $(((t1 - t0) / 1000000))
)

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

plain=() heavy=()
for _ in $(seq 1 "$RUNS"); do
  plain+=("$(first_command)")
  heavy+=("$(first_command "$big")")
done
p="$(printf '%s\n' "${plain[@]}" | median)"
h="$(printf '%s\n' "${heavy[@]}" | median)"
echo "first command taken: ${h} ms with $(stat -c %s "$big")-byte avatars, ${p} ms with the demo's (medians of $RUNS)"
awk -v h="$h" -v p="$p" 'BEGIN { printf "ratio %.2f (target < 1.5)\n", h / p; exit !(h / p < 1.5) }'
