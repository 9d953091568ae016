#!/bin/bash
# The frame log of a play script in the window: every step drawn, presented and
# paced, one line a frame (interval, work, scene), a switch seen as the scene
# column changing, and a scene met again after another.
#
# usage: frame_log.sh BINARY
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cat > "$work/tour.script" <<SCRIPT
pref set int privacy 1
pref set int PrivacyPolicy 1
load MainSelection
wait 0.5
load Velmira
wait 0.5
load MainSelection
wait 0.5
SCRIPT
SDL_VIDEODRIVER=offscreen VELMIRA_RENDERER=software VELMIRA_WINDOW_SIZE=540x960 SDL_AUDIODRIVER=dummy \
  VELMIRA_FRAME_LOG="$work/frames.log" "$binary" --script "$work/tour.script" --data-dir "$work/data" >/dev/null || exit 1
python3 - "$work/frames.log" <<'CHECK' || exit 1
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
assert len(rows) >= 80, f"{len(rows)} frames logged"
for interval, work, scene in rows:
    assert 0 <= float(work) <= float(interval) + 0.01, (interval, work)
    assert float(interval) >= 12, f"a frame of {interval} ms: the loop is not paced"
runs = [rows[0][2]] + [r[2] for a, r in zip(rows, rows[1:]) if r[2] != a[2]]
assert runs[-3:] == ["MainSelection", "Velmira", "MainSelection"], runs
CHECK
