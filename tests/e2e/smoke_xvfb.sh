#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb on a 1024x768 screen,
# with no window manager ("bare") or under openbox, finds the window, takes
# screenshots of the screen and checks:
# - the logo video, then the title picture as the headless build's back
#   buffer holds it, scaled into the whole screen with its aspect kept (all
#   four corners of the frame inside the screen), with its three button
#   plaques and the program's own cursor over it, and the mouse over the
#   first plaque lights it up;
# - the lobby road (harness.sh, each screen against the headless build's)
#   starts the game on the demo arena; Alt+Enter switches between
#   full screen and a window three times and back to the window, which then
#   shows the frame 1:1 in a 640x480 client area, decorated by the window
#   manager when there is one; Tab there shows the minimap and Scroll Lock
#   saves what the window shows, the map less the panels; F5 there shows
#   the goods panel as the headless build draws it, and the potion beside
#   the start, taken by a click, shows in quick slot 1 and, dragged, in the
#   goods panel, as in the headless build;
# - a close request ends the program, which writes its debug log.
# It also runs the display switch test and the lobby's widget trees in a
# real window (LOBBYTEST) in the same X server. Every wait is for a
# condition, its bound scaled by the tests' slowness (harness.sh).
# Usage: smoke_xvfb.sh GAME DEMO_FOLDER XCLOSE HEADLESS DISPLAYTEST LOBBYTEST WM LOBBYROAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
. "$here/harness.sh"
own_netns -- "$0" "$@"
game=$1 demo=$2 xclose=$3 headless=$4 displaytest=$5 lobbytest=$6 wm=${7:-bare} lobbyroad=$8
screen_w=1024 screen_h=768
make_work
arena_copies "$demo" "$lobbyroad" "$work/game" "$work/headless"

start_xvfb "${screen_w}x${screen_h}"
if [ "$wm" = openbox ]; then start_wm; fi

# A program run to its end, bounded by the tests' patience (`bound`
# seconds scaled, 120 unless the caller sets it) and the test's own time.
bounded() {  # PROGRAM ARG...
  local limit rc=0 left
  limit=$(patience "${bound:-120}") left=$(time_left)
  [ "$left" -ge "$limit" ] || limit=$(( left > 0 ? left : 1 ))
  step "running $(basename "$1") (at most ${limit}s)"
  timeout -s KILL "$limit" "$@" || rc=$?
  if [ "$rc" -eq 137 ]; then echo "$(basename "$1") did not end within ${limit}s"; fi
  return "$rc"
}
bounded "$displaytest" || { echo "the display switch test failed"; exit 1; }
# Started from a terminal in a folder that is no game folder (no pack, no
# font), the real program says so on standard error and ends by itself with
# status 1, its debug log written (without a terminal it shows the message
# in a window first: smoke_xvfb_failed.sh).
mkdir "$work/empty"
status=0
(cd "$work/empty" && bound=60 bounded script -qec "exec '$game'" "$work/empty.err" </dev/null >/dev/null) || status=$?
if [ "$status" -ne 1 ] || ! grep -q 'holds neither the resource pack' "$work/empty.err" ||
  ! grep -q "Can't Open Data File : Varlo2.dat" "$work/empty/debug.txt"; then
  echo "the game in an empty folder ended with status $status:"; cat "$work/empty.err"; exit 1
fi
# The lobby trees of the demo folder, drawn in a real window.
bounded "$lobbytest" "$work/game" || { echo "the lobby window test failed"; exit 1; }

# The title frame, every lobby screen on the road and the arena's first
# frames from the headless build's back buffer (a clock moved 10 ms a frame).
step "taking the headless references"
printf '0 instance smoke-headless\n0 clock manual 10\n1000 screenshot %s\n1000 quit\n' "$work/back.bmp" >"$work/script.txt"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }
refs=$work/refs
mkdir -p "$refs"
"$lobbyroad" "$work/game" refs "$refs" >"$work/road.txt"
"$lobbyroad" "$work/game" walk >"$work/steps.txt"
(cd "$work/headless" && "$headless" --script "$work/road.txt") || { echo "the headless lobby road failed"; exit 1; }
cp "$refs/game.bmp" "$work/arena.bmp"
# The panels in the headless build, the lines after the road counting from
# the game's first frame: F5 and F5 again, a click on the potion beside the
# start (the player goes and takes it into quick slot 1), F5 and a drag of
# it from quick slot 1 into the goods panel's first slot, the mouse then
# put aside.
mkdir -p "$work/refs-panels"
{
  "$lobbyroad" "$work/game" road "$work/refs-panels"
  printf '%s\n' '98 key 63 down' '99 key 63 up' "107 screenshot $work/back-goods.bmp" '108 key 63 down' \
    '109 key 63 up' '117 mouse at 112 122' '120 mouse left down' '121 mouse left up' \
    "397 screenshot $work/back-taken.bmp" '398 key 63 down' '399 key 63 up' '407 mouse at 16 222' \
    '409 mouse left down' '411 mouse at 219 54' '413 mouse left up' '417 mouse at 150 150' \
    "427 screenshot $work/back-dragged.bmp" '428 quit'
} >"$work/panels.txt"
(cd "$work/headless" && "$headless" --script "$work/panels.txt") || { echo "the headless panels run failed"; exit 1; }

# The frame as full screen shows it: scaled with its aspect kept, centred,
# black around. Nearest-pixel scaling, integer where the screen holds the
# frame twice or more.
read -r scale off_x off_y <<<"$(awk -v w="$screen_w" -v h="$screen_h" 'BEGIN {
  s = w / 640; if (h / 480 < s) s = h / 480; if (s >= 2) s = int(s)
  printf "%s %d %d\n", s, (w - 640 * s) / 2, (h - 480 * s) / 2 }')"
shown_w=$(awk -v s="$scale" 'BEGIN { printf "%d", 640 * s }')
shown_h=$(awk -v s="$scale" 'BEGIN { printf "%d", 480 * s }')
convert "$work/back.bmp" -sample "${shown_w}x${shown_h}!" -background black -gravity northwest \
  -extent "${screen_w}x${screen_h}-${off_x}-${off_y}" "$work/back-shown.png"
# A rectangle of the frame (WxH+X+Y in frame pixels) in screen pixels.
on_screen() {  # W H X Y
  awk -v s="$scale" -v ox="$off_x" -v oy="$off_y" -v w="$1" -v h="$2" -v x="$3" -v y="$4" \
    'BEGIN { printf "%dx%d+%d+%d\n", w * s, h * s, ox + x * s, oy + y * s }'
}

# The window shows the logo video, then the title. The first picture the
# screen shows lit is caught as it comes (the video lasts four seconds, and
# the screenshots below come seconds apart on a busy machine): the video
# showed when that picture is not the title.
step "waiting for the first lit picture"
"$xclose" lit "$work/first.ppm" "$(patience 120)" &
lit_pid=$!
start_game "$work/game"
title_seen=""
whole=$((screen_w * screen_h))
step "waiting for the title"
for n in $(seq "$(patience 1200)"); do
  import -window root "$work/screen.png"
  [ -s "$work/screen.png" ] || { echo "no screenshot"; exit 1; }
  off=$(differing "$work/screen.png" "$work/back-shown.png" "${screen_w}x${screen_h}+0+0")
  if [ "$off" -le $((whole / 100)) ]; then title_seen=$n; break; fi
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended"; cat "$work/game.log"; exit 1; }
  in_time || break
done
# The title as it stands, once the window has finished drawing it.
shoot "$work/screen.png"
echo "screenshot: $(identify "$work/screen.png")"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/screen.png" "$VARLO_SMOKE_SHOT"; fi
[ -n "$title_seen" ] || { echo "the window does not show the title picture after the video ($off pixels off)"; exit 1; }
wait "$lit_pid" || { echo "the screen never showed a lit picture"; exit 1; }
first_off=$(differing "$work/first.ppm" "$work/back-shown.png" "${screen_w}x${screen_h}+0+0")
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then convert "$work/first.ppm" "${VARLO_SMOKE_SHOT%.png}-video.png"; fi
echo "first picture: $first_off pixels off the title; title at check $title_seen (scale $scale)"
[ "$first_off" -gt $((whole / 100)) ] || { echo "the window never showed the logo video"; exit 1; }

# The four corners of the frame (its gold border) lie inside the screen,
# where the scaled frame puts them. The cursor covers the top-left 16x24:
# that corner is checked beside and below it.
for corner in "16 8 16 0" "16 16 0 24" "32 32 608 0" "32 32 0 448" "32 32 608 448"; do
  # shellcheck disable=SC2086
  rect=$(on_screen $corner)
  off=$(differing "$work/screen.png" "$work/back-shown.png" "$rect")
  [ "$off" -le 40 ] || { echo "the corner $corner of the frame is not on the screen ($off pixels off at $rect)"; exit 1; }
done
area=$(awk -v s="$scale" 'BEGIN { printf "%d", s * s }')
# The cursor stands at its start, the top-left corner, its dark rim drawn.
rim=$(count_colour "$work/screen.png" "$(on_screen 16 24 0 0)" "rgb(24,12,0)")
echo "cursor: $rim rim pixels"
if [ "$rim" -lt $((30 * area)) ]; then
  echo "the window does not show the mouse cursor"; exit 1
fi

# The title's three plaques stand in a column (236, 196) 168x44, 60 apart,
# as the back buffer has them. The mouse moved onto InitBtn lights it up
# (twice the motion in full screen, from the corner to (320, 220)): much of
# its plaque changes, more than the cursor covers, and the others stay.
plaque_diff() {  # IMAGE TOP: pixels of the plaque at TOP off the back buffer
  differing "$1" "$work/back-shown.png" "$(on_screen 168 44 236 "$2")"
}
for top in 196 256 316; do
  d=$(plaque_diff "$work/screen.png" "$top")
  [ "$d" -le $((20 * area)) ] || { echo "the window does not show the plaque at $top ($d pixels off)"; exit 1; }
done
hover=""
lobby_move 320 220
step "waiting for InitBtn to light up"
for _ in $(seq "$(patience 40)"); do
  in_time || break
  sleep 0.3
  import -window root "$work/hover.png"
  lit=$(plaque_diff "$work/hover.png" 196) other=$(plaque_diff "$work/hover.png" 256)
  if [ "$lit" -gt $((1000 * area)) ] && [ "$other" -le $((20 * area)) ]; then hover=1; break; fi
done
echo "hover: $lit pixels of InitBtn changed, $other of CreditBtn"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/hover.png" "${VARLO_SMOKE_SHOT%.png}-hover.png"; fi
[ -n "$hover" ] || { echo "the mouse over InitBtn does not light it up"; exit 1; }
# Back to the corner, off the map view of the game to come.
lobby_move 0 0

# The lobby road starts the game on the demo arena, the view centred on the
# player's figure with the stone pen below it; Alt+Enter switches to a
# window and back.
# The client area of the game's window: W H X Y on the screen. A window
# manager busy with a switch may hide the window from the search for a
# moment: asked again until it answers.
client() {
  local answer=""
  for _ in $(seq "$(patience 100)"); do
    in_time || break
    answer=$(xwininfo -name "Varlo 2 Net" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
      /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
      END { if (w != "") print w, h, x, y }')
    [ -n "$answer" ] && break
    sleep 0.1
  done
  echo "${answer:-0 0 0 0}"
}
plaza_shown() {  # the stone pen below the frame's middle is grey and lit, the view has grass
  import -window root "$work/map.png"
  local mid green cw ch cx cy rect
  read -r cw ch cx cy <<<"$(client)"
  rect=$(awk -v cw="$cw" -v ch="$ch" -v cx="$cx" -v cy="$cy" 'BEGIN {
    s = cw / 640; if (ch / 480 < s) s = ch / 480; if (s >= 2) s = int(s)
    printf "%dx%d+%d+%d\n", 240 * s, 60 * s, cx + (cw - 640 * s) / 2 + 200 * s, cy + (ch - 480 * s) / 2 + 265 * s }')
  mid=$(convert "$work/map.png" -crop "$rect" +repage -scale 1x1 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  green=$(convert "$work/map.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage -fx 'g>r+0.15 ? 1 : 0' -format '%[fx:mean]' info:)
  echo "map view: middle $mid, green share $green"
  read -r mr mg mb <<<"$mid"
  [ $((mr - mg)) -lt 25 ] && [ $((mg - mr)) -lt 25 ] && [ $((mg - mb)) -lt 25 ] && [ $((mb - mg)) -lt 25 ] &&
    [ "$mg" -gt 100 ] && awk -v g="$green" 'BEGIN { exit !(g > 0.05) }'
}
wait_plaza() {  # WHAT
  step "waiting for the map $1"
  for _ in $(seq "$(patience 240)"); do
    in_time || break
    if plaza_shown; then return 0; fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.5
  done
  echo "the map is not drawn $1"; exit 1
}
surface_inits() { grep -c "DirectDraw::GetSurfaceDesc()\.\.\." "$work/game/debug.txt" 2>/dev/null || true; }
# Scaled pictures differ at their edges where the two scalings sample
# apart: about 1% of the screen, as for the title.
lobby_tolerance=3000
lobby_walk "$work/steps.txt"
wait_plaza "at the end of the lobby road"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/map.png" "${VARLO_SMOKE_SHOT%.png}-game.png"; fi
switches=0
for mode in window "full screen" window "full screen" window "full screen" window; do
  press Alt_L Return
  switches=$((switches + 1))
  wait_plaza "after switching to $mode"
  read -r cw ch cx cy <<<"$(client)"
  if [ "$mode" = window ]; then
    [ "$cw" = 640 ] && [ "$ch" = 480 ] || { echo "the window's client area is ${cw}x${ch}, not 640x480"; exit 1; }
  else
    [ "$cw" = "$screen_w" ] && [ "$ch" = "$screen_h" ] || { echo "full screen covers ${cw}x${ch} at $cx,$cy"; exit 1; }
  fi
done
# In the window the frame is shown 1:1: the arena as the headless build drew
# it (its water moves, the rest stands still), once the window stands still.
read -r cw ch cx cy <<<"$(client)"
shoot "$work/map.png"
off=$(differing "$work/map.png" "$work/arena.bmp" "640x480+${cx}+${cy}" "640x480+0+0")
echo "window at $cx,$cy: $off pixels off the headless frame"
[ "$off" -le $((640 * 480 / 10)) ] || { echo "the window does not show the frame 1:1"; exit 1; }
if [ "$wm" != bare ]; then
  # The window manager frames the window again a moment after the switch.
  step "waiting for the window's frame"
  for _ in $(seq "$(patience 50)"); do
    in_time || break
    extents=$(xprop -name "Varlo 2 Net" _NET_FRAME_EXTENTS 2>/dev/null || true)
    case "$extents" in
      *"= 0, 0, 0, 0"*|*"not found"*|"") sleep 0.2 ;;
      *) break ;;
    esac
  done
  echo "frame extents: $extents"
  case "$extents" in
    *"= 0, 0, 0, 0"*|*"not found"*|"") echo "the window has no frame after $switches switches"; exit 1 ;;
  esac
  # Framed, the client area may have moved.
  read -r cw ch cx cy <<<"$(client)"
fi

# Tab shows the minimap's walls (0xB620) over the view's top-left corner;
# Scroll Lock then saves the map, minimap included, as the window shows it
# less the cursor.
minimap_walls() {
  import -window root "$work/tab.png"
  count_colour "$work/tab.png" "200x200+$((cx + 1))+$((cy + 1))" "rgb(181,198,0)"
}
walls_before=$(minimap_walls)
step "waiting for the minimap"
press Tab
walls_after=0
for _ in $(seq "$(patience 40)"); do
  in_time || break
  sleep 0.25
  walls_after=$(minimap_walls)
  [ "$walls_after" -lt 200 ] || break
done
echo "minimap: $walls_before wall pixels before Tab, $walls_after after"
if [ "$walls_before" -gt 20 ] || [ "$walls_after" -lt 200 ]; then
  echo "Tab does not show the minimap"; exit 1
fi
step "waiting for the screenshot"
press Scroll_Lock
for _ in $(seq "$(patience 100)"); do in_time || break; [ -s "$work/game/snap/snap.bmp" ] && break; sleep 0.1; done
[ -s "$work/game/snap/snap.bmp" ] || { echo "Scroll Lock saved no screenshot"; exit 1; }
shoot "$work/snapped.png"
# A screenshot holds the map alone: the panels that are always shown (the
# bottom bar across the foot, the column of bars above its right end) are
# left out of the comparison.
map_only() {  # IMAGE X Y OUT: the frame at (X, Y) of IMAGE with the panels blacked out
  convert "$1" -fill black -draw "rectangle $2,$(($3 + 420)) $(($2 + 639)),$(($3 + 479))" \
    -draw "rectangle $(($2 + 600)),$(($3 + 302)) $(($2 + 639)),$(($3 + 419))" "$4"
}
map_only "$work/snapped.png" "$cx" "$cy" "$work/snapped-map.png"
map_only "$work/game/snap/snap.bmp" 0 0 "$work/snap-map.png"
snap_diff=$(differing "$work/snapped-map.png" "$work/snap-map.png" "640x480+${cx}+${cy}" "640x480+0+0")
echo "screenshot: $snap_diff pixels off the window"
# The map's flames, banners and items animate between the two, a few
# thousand pixels; a wrong picture differs in far more.
[ "$snap_diff" -le 5000 ] || { echo "the screenshot does not match the window"; exit 1; }

# F5 opens the goods panel, (388, 36) 236x252 on the right of the view, as
# the headless back buffer shows it (its cut corners let the map through);
# F5 again closes it.
panel_diff() {  # IMAGE
  differing "$1" "$work/back-goods.bmp" "236x252+$((cx + 388))+$((cy + 36))" "236x252+388+36"
}
closed=$(panel_diff "$work/snapped.png")
press F5
opened=""
if shows goods "$work/back-goods.bmp" 200 "236x252+$((cx + 388))+$((cy + 36))" "236x252+388+36"; then opened=1; fi
echo "goods panel: $closed pixels off before F5, $off after"
[ "$closed" -gt 20000 ] && [ -n "$opened" ] || { echo "F5 does not show the goods panel"; exit 1; }
press F5

# A click on the potion beside the start: the player takes it into quick
# slot 1 (its icon there, as in the headless build). F5, and a drag of it
# into the panel's first slot: the panel and the bar's slot show what the
# headless build shows after the same drag.
mouse_at() { xdotool mousemove $((cx + $1)) $((cy + $2)) >/dev/null 2>&1 || true; sleep "$(moment 0.3)"; }
quick_diff() {  # IMAGE REFERENCE: quick slot 1 (16, 428) 32x32
  differing "$1" "$2" "32x32+$((cx + 16))+$((cy + 428))" "32x32+16+428"
}
step "waiting for the potion in quick slot 1"
mouse_at 224 244
click_here
taken=""
for _ in $(seq "$(patience 40)"); do
  in_time || break
  sleep 0.25
  import -window root "$work/taken.png"
  slot_off=$(quick_diff "$work/taken.png" "$work/back-taken.bmp")
  if [ "$slot_off" -le 20 ]; then taken=1; break; fi
done
echo "potion: quick slot 1 $slot_off pixels off the headless build"
[ -n "$taken" ] || { echo "the potion taken does not show in quick slot 1"; exit 1; }
step "waiting for the drag into the goods panel"
press F5
mouse_at 32 444
xdotool mousedown 1 >/dev/null 2>&1 || true
sleep "$(moment 0.3)"
mouse_at 438 108
xdotool mouseup 1 >/dev/null 2>&1 || true
sleep "$(moment 0.3)"
mouse_at 300 300
dragged=""
for _ in $(seq "$(patience 40)"); do
  in_time || break
  sleep 0.25
  import -window root "$work/dragged.png"
  panel_off=$(differing "$work/dragged.png" "$work/back-dragged.bmp" "236x252+$((cx + 388))+$((cy + 36))" "236x252+388+36")
  slot_off=$(quick_diff "$work/dragged.png" "$work/back-dragged.bmp")
  if [ "$panel_off" -le 200 ] && [ "$slot_off" -le 20 ]; then dragged=1; break; fi
done
echo "drag: the goods panel $panel_off pixels off the headless build, quick slot 1 $slot_off"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/dragged.png" "${VARLO_SMOKE_SHOT%.png}-drag.png"; fi
[ -n "$dragged" ] || { echo "the drag into the goods panel does not show as in the headless build"; exit 1; }
press F5
# A click three cells east of the figure (the window shows the frame 1:1)
# walks it there: the view moves on its way, far more than the map's own
# animation moves it.
read -r cw ch cx cy <<<"$(client)"
shoot "$work/standing.png"
step "waiting for the figure to walk"
xdotool mousemove $((cx + 512)) $((cy + 240)) >/dev/null 2>&1 || true
sleep "$(moment 0.3)"
click_here
walked=0
for _ in $(seq "$(patience 40)"); do
  in_time || break
  import -window root "$work/walking.png"
  walked=$(differing "$work/standing.png" "$work/walking.png" "640x480+${cx}+${cy}")
  [ "$walked" -lt 20000 ] || break
  sleep 0.1
done
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/walking.png" "${VARLO_SMOKE_SHOT%.png}-walk.png"; fi
echo "walk: $walked pixels changed"
[ "$walked" -ge 20000 ] || { echo "a click on the map does not walk the figure"; exit 1; }

close_game
grep -q "nLogoCount 3" "$work/game/debug.txt" || { echo "debug.txt lacks the logo frames"; cat "$work/game/debug.txt"; exit 1; }
grep -q 'Map::Load("arena.map")' "$work/game/debug.txt" || { echo "debug.txt lacks the map load"; exit 1; }
inits=$(surface_inits)
[ "$inits" -ge $((1 + switches)) ] || { echo "the display was built $inits times, not at start-up and at each switch"; exit 1; }
echo "smoke test passed"
