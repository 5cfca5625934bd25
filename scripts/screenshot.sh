#!/usr/bin/env bash
# Makes docs/tovalen-tray.png: the notification-area icon under Wine on a virtual display,
# its open menu with the check mark, and the balloon that confirms a switch.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/prerequisites.sh imagemagick || exit 1
. scripts/wine-demo.sh

demo_start
mkdir -p "$(dirname "$last_scenario_file")" docs
printf 2 >"$last_scenario_file"
wine "$exe" </dev/null >/dev/null 2>&1 &
tray_pid=$!
drive wait-window 15000 || { echo "the program did not start"; exit 1; }

choose 2 # Balanced again: the balloon confirms it
sleep 2.5 # the balloon shows about 2 s after it is asked for
drive move 150 34 && drive click && drive wait-menu 5000 || { echo "no menu"; exit 1; }
sleep 0.5
shot=$(mktemp --suffix=.png)
import -display "$DISPLAY" -window root "$shot"
# A desktop colour behind the black of the bare virtual screen, then twice the size.
/usr/bin/convert "$shot" -crop 440x150+0+12 +repage -fill "#3a6ea5" -draw "color 439,149 floodfill" \
    -filter point -resize 200% docs/tovalen-tray.png
rm -f "$shot"
drive keys escape
drive close
wait "$tray_pid"
tray_pid=""
echo "wrote docs/tovalen-tray.png"
