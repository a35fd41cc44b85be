#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb, finds the window,
# takes screenshots of the screen and checks that it shows the logo video
# and then the title picture as the headless build's back buffer holds it,
# with its three button plaques, the lines of text in the three fonts and
# the program's own cursor over it, that the mouse over the first plaque
# lights it up, then ends the program by a close request. Also runs the display
# switch test in the same
# X server, and the lobby's widget trees in a real window (LOBBYTEST). In
# the game it opens the goods panel with F5 and compares it with the
# headless build's.
# Usage: smoke_xvfb.sh GAME MKGAME XCLOSE HEADLESS DISPLAYTEST [LOBBYTEST]
set -euo pipefail
game=$1 mkgame=$2 xclose=$3 headless=$4 displaytest=$5
work=$(mktemp -d)
trap 'kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$mkgame" "$work/game"
cp -r "$work/game" "$work/headless"

# A free display number. The screen has the game's own size: without a
# window manager X never applies a full-screen state, so only a 640x480
# screen shows the full-screen picture whole.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
export SDL_AUDIODRIVER=dummy

"$displaytest" || { echo "the display switch test failed"; exit 1; }
# The lobby trees of the demo folder, drawn in a real window.
if [ -n "${6:-}" ]; then
  "$6" "$work/game" || { echo "the lobby window test failed"; exit 1; }
fi

# The title frame from the headless build's back buffer, after the logo
# video (a clock moved 10 ms a frame).
printf '0 instance smoke-headless\n0 clock manual 10\n1000 screenshot %s\n1000 quit\n' "$work/back.bmp" >"$work/script.txt"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }

# The goods panel as the headless build draws it in the game: Enter on the
# title, then F5.
printf '0 instance smoke-headless\n0 clock manual 10\n600 key 28 down\n602 key 28 up\n650 key 63 down\n651 key 63 up\n660 screenshot %s\n660 quit\n' "$work/back-goods.bmp" >"$work/script.txt"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }

(cd "$work/game" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!

found=""
for _ in $(seq 100); do
  if "$xclose" find "Varlo 2 Net" >/dev/null 2>&1; then found=1; break; fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$found" ]; then
  echo "the game's window did not appear"; cat "$work/game.log"; exit 1
fi
# The window shows the logo video, then the title. Channels widened from 5
# or 6 bits may differ by a few steps between the window and the back
# buffer; anything else is a different picture.
video_seen="" title_seen=""
for n in $(seq 60); do
  sleep 0.5
  import -window root "$work/screen.png"
  [ -s "$work/screen.png" ] || { echo "no screenshot"; exit 1; }
  differing=$(compare -metric AE -fuzz 6% "$work/screen.png" "$work/back.bmp" null: 2>&1 || true)
  case "$differing" in
    ''|*[!0-9]*) echo "cannot compare the screenshot"; exit 1 ;;
  esac
  if [ "$differing" -le 3072 ]; then title_seen=$n; break; fi
  # Anything drawn that is not the title is the video.
  lit=$(convert "$work/screen.png" -colorspace gray -threshold 8% -format '%[fx:mean>0.01]' info:)
  if [ "$lit" = 1 ]; then
    video_seen=$n
    if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/screen.png" "${VARLO_SMOKE_SHOT%.png}-video.png"; fi
  fi
done
echo "screenshot: $(identify "$work/screen.png")"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/screen.png" "$VARLO_SMOKE_SHOT"; fi
[ -n "$video_seen" ] || { echo "the window never showed the logo video"; exit 1; }
[ -n "$title_seen" ] || { echo "the window does not show the title picture after the video"; exit 1; }
echo "video seen until check $video_seen, title at check $title_seen"

# A count from ImageMagick, or the end of the test when it gave none.
number() {  # WHAT VALUE
  case "$2" in
    ''|*[!0-9]*) echo "cannot count $1: $2"; exit 1 ;;
  esac
  echo "$2"
}
# Pixels of a colour (give or take the widening) in a part of a picture.
count_colour() {  # IMAGE WxH+X+Y COLOUR
  local size=${2%%+*} other
  convert -size "$size" "xc:$3" "$work/solid.png"
  convert "$1" -crop "$2" +repage "$work/crop.png"
  other=$(number "$3 pixels" "$(compare -metric AE -fuzz 4% "$work/crop.png" "$work/solid.png" null: 2>&1 || true)")
  echo $(( ${size%x*} * ${size#*x} - other ))
}
# The text lines: the same as the back buffer's, and lit in their colours
# (white 16-dot text, yellow 6x12 text).
convert "$work/screen.png" -crop 560x80+30+30 +repage "$work/text-screen.png"
convert "$work/back.bmp" -crop 560x80+30+30 +repage "$work/text-back.png"
text_diff=$(number "text pixels" "$(compare -metric AE -fuzz 6% "$work/text-screen.png" "$work/text-back.png" null: 2>&1 || true)")
white=$(count_colour "$work/screen.png" 560x18+30+66 "rgb(255,255,255)")
yellow=$(count_colour "$work/screen.png" 560x14+30+90 "rgb(255,255,0)")
echo "text: $text_diff pixels off the back buffer, $white white, $yellow yellow"
if [ "$text_diff" -gt 20 ] || [ "$white" -lt 300 ] || [ "$yellow" -lt 200 ]; then
  echo "the window does not show the lines of text"; exit 1
fi
# The cursor stands at its start, the top-left corner, its dark rim drawn.
rim=$(count_colour "$work/screen.png" 16x24+0+0 "rgb(24,12,0)")
echo "cursor: $rim rim pixels"
if [ "$rim" -lt 30 ]; then
  echo "the window does not show the mouse cursor"; exit 1
fi

# The title's three plaques stand in a column (236, 196) 168x44, 60 apart,
# as the back buffer has them. The mouse moved onto InitBtn lights it up
# (twice the motion in full screen, from the corner to (320, 220)): much of
# its plaque changes, more than the cursor covers, and the others stay.
plaque_diff() {  # IMAGE TOP: pixels of the plaque at TOP off the back buffer
  convert "$1" -crop "168x44+236+$2" +repage "$work/plaque-a.png"
  convert "$work/back.bmp" -crop "168x44+236+$2" +repage "$work/plaque-b.png"
  number "plaque pixels" "$(compare -metric AE -fuzz 6% "$work/plaque-a.png" "$work/plaque-b.png" null: 2>&1 || true)"
}
for top in 196 256 316; do
  d=$(plaque_diff "$work/screen.png" "$top")
  [ "$d" -le 20 ] || { echo "the window does not show the plaque at $top ($d pixels off)"; exit 1; }
done
xdotool search --name "Varlo 2 Net" windowfocus --sync >/dev/null 2>&1 || true
sleep 0.5
hover=""
for _ in 1 2; do xdotool mousemove_relative -- 80 55; sleep 0.3; done
for _ in $(seq 10); do
  sleep 0.3
  import -window root "$work/hover.png"
  lit=$(plaque_diff "$work/hover.png" 196) other=$(plaque_diff "$work/hover.png" 256)
  if [ "$lit" -gt 1000 ] && [ "$other" -le 20 ]; then hover=1; break; fi
done
echo "hover: $lit pixels of InitBtn changed, $other of CreditBtn"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/hover.png" "${VARLO_SMOKE_SHOT%.png}-hover.png"; fi
[ -n "$hover" ] || { echo "the mouse over InitBtn does not light it up"; exit 1; }
# Back to the corner, off the map view of the game to come.
for _ in 1 2; do xdotool mousemove_relative -- -80 -55; sleep 0.3; done

# Enter on the title starts the game on the demo arena, whose stone plaza
# fills the middle of the view; Alt+Enter switches to a window and back, and
# the map is drawn in each mode.
press() {  # KEY...: held together for a moment, then released in reverse
  xdotool search --name "Varlo 2 Net" windowfocus --sync >/dev/null 2>&1 || true
  for k in "$@"; do xdotool keydown "$k"; done
  sleep 0.3
  for ((i = $#; i > 0; i--)); do xdotool keyup "${!i}"; done
}
plaza_shown() {  # the middle 100x100 pixels are grey and lit, the view has grass
  import -window root "$work/map.png"
  local mid green
  mid=$(convert "$work/map.png" -crop 100x100+270+190 +repage -scale 1x1 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  green=$(convert "$work/map.png" -fx 'g>r+0.15 ? 1 : 0' -format '%[fx:mean]' info:)
  echo "map view: middle $mid, green share $green"
  read -r mr mg mb <<<"$mid"
  [ $((mr - mg)) -lt 25 ] && [ $((mg - mr)) -lt 25 ] && [ $((mg - mb)) -lt 25 ] && [ $((mb - mg)) -lt 25 ] &&
    [ "$mg" -gt 100 ] && awk -v g="$green" 'BEGIN { exit !(g > 0.05) }'
}
surface_inits() { grep -c "DirectDraw::GetSurfaceDesc()\.\.\." "$work/game/debug.txt" 2>/dev/null || true; }
press Return
ok=""
for _ in $(seq 20); do sleep 0.5; if plaza_shown; then ok=1; break; fi; done
[ -n "$ok" ] || { echo "Enter on the title did not show the arena"; exit 1; }
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/map.png" "${VARLO_SMOKE_SHOT%.png}-game.png"; fi
for mode in window "full screen"; do
  press Alt_L Return
  sleep 1
  plaza_shown || { echo "the map is not drawn after switching to $mode"; exit 1; }
done
# The display is built afresh at start-up and at each switch; debug.txt is
# written at the end, so it is counted below.

# Tab shows the minimap's walls (0xB620) over the view's top-left corner;
# Scroll Lock then saves the map, minimap included, as the window shows it
# less the cursor.
minimap_walls() {
  import -window root "$work/tab.png"
  count_colour "$work/tab.png" 200x200+1+1 "rgb(181,198,0)"
}
walls_before=$(minimap_walls)
press Tab
sleep 1
walls_after=$(minimap_walls)
echo "minimap: $walls_before wall pixels before Tab, $walls_after after"
if [ "$walls_before" -gt 20 ] || [ "$walls_after" -lt 200 ]; then
  echo "Tab does not show the minimap"; exit 1
fi
press Scroll_Lock
for _ in $(seq 50); do [ -s "$work/game/snap/snap.bmp" ] && break; sleep 0.1; done
[ -s "$work/game/snap/snap.bmp" ] || { echo "Scroll Lock saved no screenshot"; exit 1; }
import -window root "$work/snapped.png"
# A screenshot holds the map alone: the panels that are always shown (the
# bottom bar across the foot, the column of bars above its left end) are
# left out of the comparison.
panels_off() { convert "$1" -fill black -draw "rectangle 0,420 639,479" -draw "rectangle 0,302 81,419" "$2"; }
panels_off "$work/snapped.png" "$work/snapped-map.png"
panels_off "$work/game/snap/snap.bmp" "$work/snap-map.png"
snap_diff=$(number "screenshot pixels" "$(compare -metric AE -fuzz 6% "$work/snapped-map.png" "$work/snap-map.png" null: 2>&1 || true)")
echo "screenshot: $snap_diff pixels off the window"
# The map's flames, banners and items animate between the two, a few
# thousand pixels; a wrong picture differs in far more.
[ "$snap_diff" -le 5000 ] || { echo "the screenshot does not match the window"; exit 1; }

# F5 opens the goods panel, (388, 36) 236x252 on the right of the view, as
# the headless back buffer shows it (its cut corners let the map through);
# F5 again closes it.
panel_diff() {  # IMAGE
  convert "$1" -crop 236x252+388+36 +repage "$work/panel-a.png"
  convert "$work/back-goods.bmp" -crop 236x252+388+36 +repage "$work/panel-b.png"
  number "panel pixels" "$(compare -metric AE -fuzz 6% "$work/panel-a.png" "$work/panel-b.png" null: 2>&1 || true)"
}
closed=$(panel_diff "$work/snapped.png")
press F5
opened=""
for _ in $(seq 10); do
  sleep 0.3
  import -window root "$work/goods.png"
  goods_diff=$(panel_diff "$work/goods.png")
  if [ "$goods_diff" -le 200 ]; then opened=1; break; fi
done
echo "goods panel: $closed pixels off before F5, $goods_diff after"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/goods.png" "${VARLO_SMOKE_SHOT%.png}-goods.png"; fi
[ "$closed" -gt 20000 ] && [ -n "$opened" ] || { echo "F5 does not show the goods panel"; exit 1; }
press F5

"$xclose" close "Varlo 2 Net"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game did not end on the close request"; exit 1
fi
wait "$game_pid" || { echo "the game ended with an error"; cat "$work/game.log"; exit 1; }
game_pid=""
grep -q "nLogoCount 3" "$work/game/debug.txt" || { echo "debug.txt lacks the logo frames"; cat "$work/game/debug.txt"; exit 1; }
grep -q 'Map::Load("arena.map")' "$work/game/debug.txt" || { echo "debug.txt lacks the map load"; exit 1; }
inits=$(surface_inits)
[ "$inits" -ge 3 ] || { echo "the display was built $inits times, not at start-up and at both switches"; exit 1; }
echo "smoke test passed"
