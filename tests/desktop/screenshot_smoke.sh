#!/bin/bash
# Screenshot smoke test of the desktop build: runs BINARY with the software
# renderer (pixel-stable) under a virtual X server, writes SCENE's picture to
# OUT.png and checks it is not blank and that the given pixels match.
#
# usage: screenshot_smoke.sh BINARY [SCENE] [OUT.png] [x,y,r,g,b,tolerance ...]
#   SCENE defaults to Demo, OUT.png to a temporary file.
#   SMOKE_AFTER=SECONDS sets the game time before the picture (default 1).
# Without xvfb-run it falls back to SDL's offscreen driver (the same pixels).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ $# -lt 1 ]; then
  sed -n '2,10p' "$0" >&2
  exit 2
fi
binary=$1
scene=${2:-Demo}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${3:-$work/screenshot.png}
shift $(( $# < 3 ? $# : 3 ))

rm -f "$out"
# Sanitizer builds: ignore what system libraries leak (see lsan.supp).
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
run=(env VELMIRA_RENDERER=software
     "$binary" --screenshot "$out" --scene "$scene" --after "${SMOKE_AFTER:-1}" --data-dir "$work/data")
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x2000x24" "${run[@]}"
else
  SDL_VIDEODRIVER=offscreen "${run[@]}"
fi
status=$?
if [ $status -ne 0 ]; then
  echo "screenshot_smoke: $binary exited with $status" >&2
  exit 1
fi
if [ ! -s "$out" ]; then
  echo "screenshot_smoke: no picture written to $out" >&2
  exit 1
fi
python3 "$here/png_check.py" "$out" "$@"
