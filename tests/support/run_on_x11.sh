#!/usr/bin/env bash
# Runs a test program on a private X server (Xvfb) through Qt's xcb platform,
# as on an operator's X11 desktop: without a window manager (first argument
# "none") or under openbox ("openbox"). The rest of the arguments are the
# program and its arguments. Exits 77 (counted as skipped) only when Xvfb or
# the window manager is not installed; scripts/install-deps installs both.
set -euo pipefail
wm="$1"
shift
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed"
  exit 77
fi
if [ "$wm" != none ] && ! command -v "$wm" >/dev/null; then
  echo "$wm is not installed"
  exit 77
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits for the file that says a helper is up; a bound for a loaded machine,
# both normally start at once.
wait_for() {
  local file="$1" what="$2" log="$3"
  for _ in $(seq 1 300); do
    [ -s "$file" ] && return 0
    sleep 0.1
  done
  echo "$what did not start:" >&2
  cat "$log" >&2
  exit 1
}

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for "$work/display" Xvfb "$work/xvfb.log"
export DISPLAY=":$(head -n 1 "$work/display")"

if [ "$wm" != none ]; then
  "$wm" --startup "sh -c 'echo up >$work/wm-ready'" >"$work/wm.log" 2>&1 &
  pids+=($!)
  wait_for "$work/wm-ready" "$wm" "$work/wm.log"
fi

# Qt's xcb platform talks to D-Bus, whose library keeps a buffer to the end;
# the sanitizer's leak check leaves that one out (the program's own leaks still count).
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

echo "X server $DISPLAY, window manager: $wm"
QT_QPA_PLATFORM=xcb "$@"
