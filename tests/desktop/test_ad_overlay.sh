#!/bin/bash
# A test ad in the window: shown full screen over the ads test screen, it is
# closed early by a mouse click on its close control (the window's input path),
# which ends it as "closed" and runs the button's failure list. Its picture is
# checked: the dark cover and the close control's white box.
#
# usage: test_ad_overlay.sh BINARY SETTINGS.json
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=$1
settings=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cat > "$work/ad.script" <<SCRIPT
pref set int privacy 1
pref set int PrivacyPolicy 1
load AdsTest
wait 2
tap WatchVideoButton
wait 4
expect log "Ads: Test ad — network A shown"
screenshot $work/shown.png
click 975 105
wait 0.5
expect log "Ads: Test ad — network A ended: closed"
expect text Failures "Failure list: 1"
expect text Successes "Success list: 0"
SCRIPT
run=(env VELMIRA_RENDERER=software VELMIRA_WINDOW_SIZE=540x960 "$binary" --script "$work/ad.script" --settings "$settings" --data-dir "$work/data")
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x2000x24" "${run[@]}" || exit 1
else
  SDL_VIDEODRIVER=offscreen "${run[@]}" || exit 1
fi
# A 540x960 window: the cover above the title, a corner of the close control.
python3 "$here/png_check.py" "$work/shown.png" 270,48,27,25,37,20 462,26,240,240,241,30
