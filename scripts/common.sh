# Shared by scripts/run, scripts/test, scripts/snapshot and scripts/fuzz.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(cmake g++ ninja-build libgtest-dev libgmock-dev libbenchmark-dev clang-format-14
  qt6-base-dev qt6-svg-dev libxcb1-dev xvfb xauth dbus dbus-bin x11-utils xdotool xterm openbox
  fonts-nanum fonts-material-design-icons-iconfont gh valgrind)

# clang with libFuzzer and its sanitizer runtimes: for the fuzz build, the
# sanitizer build and the include check of scripts/test
# (scripts/check-includes).
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# ensure_packages [PACKAGE...]: installs only what is missing of the given
# packages (PACKAGES when none are given); apt-get update only when something is.
ensure_packages() {
  local wanted=("$@") missing=()
  [ ${#wanted[@]} -gt 0 ] || wanted=("${PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build DIR [extra cmake args...]
build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  ninja -C "$dir"
}

# A private copy of the demo home in $1, with its own config folder, so the
# user's own settings are never touched.
demo_home() {
  local dir="$1"
  mkdir -p "$dir"
  cp -a "$ROOT/demo/." "$dir/"
  mkdir -p "$dir/.config"
}

# Waits for the panel of process $1 and saves it as PNG $2 once it is
# painted and holds still (needs DISPLAY).
snap_panel() {
  local pid="$1" out="$2" win="" end=$((SECONDS + 30))
  until win="$(xdotool search --all --onlyvisible --pid "$pid" --name '^quillmere$' 2>/dev/null |
    head -n 1)" && [ -n "$win" ]; do
    [ "$SECONDS" -lt "$end" ] || { echo "no panel appeared" >&2; return 1; }
    sleep 0.1 # how often to look again, not a wait of its own
  done
  eval "$(xdotool getwindowgeometry --shell "$win")"
  mkdir -p "$(dirname "$out")"
  # xsnap waits for the fade-in and the first render to end.
  "$ROOT/build/tests/xsnap" "$out" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
