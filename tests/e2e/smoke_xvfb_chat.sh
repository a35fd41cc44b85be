#!/usr/bin/env bash
# The chat in the real program's window under Xvfb: on the demo arena F11,
# Shift, n, i open the pinyin box with its candidates, and Space, Enter,
# Enter put the white line 你 at the top of the view. Each is compared with
# the headless build's back buffer after the same keys. The screen has the
# game's own size, so that full screen shows the frame 1:1.
# Usage: smoke_xvfb_chat.sh GAME DEMO_FOLDER XCLOSE HEADLESS LOBBYROAD
set -euo pipefail
# The game holds one instance lock per network namespace: as root the test
# runs in a namespace of its own, so that other real-window tests or a
# developer's game never meet it.
if [ -z "${VARLO_SMOKE_NETNS:-}" ] && unshare --net true 2>/dev/null; then
  VARLO_SMOKE_NETNS=1 exec unshare --net "$0" "$@"
fi
# The game hosts a session on the way in: its loopback is up.
if [ -n "${VARLO_SMOKE_NETNS:-}" ]; then ip link set lo up 2>/dev/null || true; fi
game=$1 demo=$2 xclose=$3 headless=$4 lobbyroad=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lobby_walk.sh
. "$here/lobby_walk.sh"
# shellcheck source=start_game.sh
. "$here/start_game.sh"
work=$(mktemp -d)
trap 'kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

cp -r "$demo" "$work/game"
cp -r "$demo" "$work/headless"
# The arena with its first start only: the host begins where the headless
# references were taken.
for folder in "$work/game" "$work/headless"; do
  "$lobbyroad" "$folder" onestart arena || { echo "cannot leave the arena one start"; exit 1; }
done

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
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$display
export SDL_AUDIODRIVER=dummy

start_game "$work/game"

press() {  # KEY: pressed for a moment
  xdotool search --name "Varlo 2 Net" windowfocus --sync >/dev/null 2>&1 || true
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.15
}
number() {  # WHAT VALUE
  case "$2" in
    ''|*[!0-9]*) echo "cannot count $1: $2"; exit 1 ;;
  esac
  echo "$2"
}
# Pixels of a part of the screen off the same part of the back buffer.
differing() {  # SCREEN BACK WxH+X+Y
  convert "$1" -crop "$3" +repage "$work/crop-a.png"
  convert "$2" -crop "$3" +repage "$work/crop-b.png"
  number "pixels of $3" "$(compare -metric AE -fuzz 6% "$work/crop-a.png" "$work/crop-b.png" null: 2>&1 || true)"
}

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
for _ in $(seq 60); do
  if plaza_shown; then in_game=1; break; fi
  sleep 0.5
done
[ -n "$in_game" ] || { echo "the game did not start on the arena"; exit 1; }
sleep 0.5
press F11
press Shift_L
press n
press i
box=""
for _ in $(seq 40); do
  sleep 0.3
  import -window root "$work/box.png"
  # The box is 560 x 90 at (0, 280); its rounded corners show the map.
  d=$(differing "$work/box.png" "$work/back-box.bmp" 560x90+0+280)
  if [ "$d" -le 80 ]; then box=1; break; fi
done
echo "pinyin box: $d pixels off the back buffer"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/box.png" "${VARLO_SMOKE_SHOT%.png}-pinyin.png"; fi
[ -n "$box" ] || { echo "the window does not show the pinyin box with its candidates"; exit 1; }

press space
press Return
press Return
import -window root "$work/line.png"
# The line's glyph below the mouse cursor's reach (the cursor stands in the
# top-left corner): white where the back buffer has it.
d=$(differing "$work/line.png" "$work/back-line.bmp" 16x12+0+24)
white=$(convert "$work/line.png" -crop 16x16+0+20 +repage -fx 'r>0.97&&g>0.97&&b>0.97 ? 1 : 0' -format '%[fx:int(mean*256+0.5)]' info:)
echo "chat line: $d pixels off the back buffer, $white white"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/line.png" "${VARLO_SMOKE_SHOT%.png}-chat.png"; fi
if [ "$d" -gt 4 ] || [ "$white" -lt 40 ]; then echo "the window does not show the white chat line"; exit 1; fi

"$xclose" close "Varlo 2 Net"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "the game did not end on the close request"; exit 1; fi
wait "$game_pid" || { echo "the game ended with an error"; cat "$work/game.log"; exit 1; }
game_pid=""
echo "chat smoke test passed"
