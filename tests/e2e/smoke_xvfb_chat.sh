#!/usr/bin/env bash
# The chat in the real program's window under Xvfb: on the demo arena F11,
# Shift, n, i open the pinyin box with its candidates, and Space, Enter,
# Enter put the white line 你 at the top of the view. Each is compared with
# the headless build's back buffer after the same keys. The screen has the
# game's own size, so that full screen shows the frame 1:1.
# Usage: smoke_xvfb_chat.sh GAME DEMO_FOLDER XCLOSE HEADLESS LOBBYROAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
. "$here/harness.sh"
own_netns -- "$0" "$@"
game=$1 demo=$2 xclose=$3 headless=$4 lobbyroad=$5
make_work
arena_copies "$demo" "$lobbyroad" "$work/game" "$work/headless"

# The headless reference: the lobby road into the arena (its screens' own
# pictures for the walk below), then the same keys, one every other frame.
keys=(87 42 49 23 shot:box 57 28 28 shot:line)
frame=18
refs=$work/refs
mkdir -p "$refs"
"$lobbyroad" "$work/game" walk >"$work/steps.txt"
{
  "$lobbyroad" "$work/game" road "$refs"
  for k in "${keys[@]}"; do
    case "$k" in
      shot:*) printf '%d screenshot %s\n' "$frame" "$work/back-${k#shot:}.bmp" ;;
      *) printf '%d key %d down\n%d key %d up\n' "$frame" "$k" $((frame + 1)) "$k"; frame=$((frame + 2)) ;;
    esac
  done
  printf '%d quit\n' $((frame + 1))
} >"$work/script.txt"
step "taking the headless references"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }

start_xvfb 640x480

start_game "$work/game"


# The logo video runs about 4 s; the lobby road starts the game on the
# arena, with the player's figure in the middle and the stone pen below it.
plaza_shown() {
  import -window root "$work/map.png"
  local mid mr mg mb
  mid=$(convert "$work/map.png" -crop 240x60+200+265 +repage -scale 1x1 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  read -r mr mg mb <<<"$mid"
  [ $((mr - mg)) -lt 25 ] && [ $((mg - mr)) -lt 25 ] && [ $((mg - mb)) -lt 25 ] && [ $((mb - mg)) -lt 25 ] &&
    [ "$mg" -gt 100 ]
}
scale=1 off_x=0 off_y=0
lobby_walk "$work/steps.txt"
in_game=""
step "waiting for the game on the arena"
for _ in $(seq "$(patience 60)"); do
  in_time || break
  if plaza_shown; then in_game=1; break; fi
  sleep 0.5
done
if [ -z "$in_game" ]; then
  if kill -0 "$game_pid" 2>/dev/null; then echo "the game runs on"; else echo "the game has ended"; fi
  if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/map.png" "${VARLO_SMOKE_SHOT%.png}-failed-game.png"; fi
  tail -5 "$work/game/debug.txt" 2>/dev/null || true
  echo "the game did not start on the arena"; exit 1
fi
sleep "$(moment 0.5 2)"
press F11
press Shift_L
press n
press i
# The box is 560 x 90 at (0, 280); its rounded corners show the map.
box=""
if shows pinyin "$work/back-box.bmp" 80 560x90+0+280; then box=1; fi
echo "pinyin box: $off pixels off the back buffer"
[ -n "$box" ] || { echo "the window does not show the pinyin box with its candidates"; exit 1; }

press space
press Return
press Return
# The line's glyph below the mouse cursor's reach (the cursor stands in the
# top-left corner): white where the back buffer has it. A line stays four
# seconds: the window is looked at without a pause until it shows.
line=""
step "waiting for the chat line"
for _ in $(seq "$(patience 20)"); do
  in_time || break
  import -window root "$work/line.png"
  d=$(differing "$work/line.png" "$work/back-line.bmp" 16x12+0+24)
  white=$(number "white pixels" "$(convert "$work/line.png" -crop 16x16+0+20 +repage \
    -fx 'r>0.97&&g>0.97&&b>0.97 ? 1 : 0' -format '%[fx:int(mean*256+0.5)]' info:)")
  if [ "$d" -le 4 ] && [ "$white" -ge 40 ]; then line=1; break; fi
done
echo "chat line: $d pixels off the back buffer, $white white"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/line.png" "${VARLO_SMOKE_SHOT%.png}-chat.png"; fi
[ -n "$line" ] || { echo "the window does not show the white chat line"; exit 1; }

close_game
echo "chat smoke test passed"
