#!/usr/bin/env bash
# A script's dialogue in the real program's window under Xvfb: the arena's
# start script, given a Say at its end, shows its silk frame with the text
# in black as the headless build's back buffer has it, and Space closes it;
# then Esc shows the menu and its "游戏设置" the option panel, as the back
# buffer has them. The
# screen has the game's own size, so that full screen shows the frame 1:1.
# Usage: smoke_xvfb_dialog.sh GAME DEMO_FOLDER XCLOSE HEADLESS LOBBYROAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
. "$here/harness.sh"
own_netns -- "$0" "$@"
game=$1 demo=$2 xclose=$3 headless=$4 lobbyroad=$5
make_work
# The headless copy below takes the arena's one start too.
arena_copies "$demo" "$lobbyroad" "$work/game"
# The start script says a line of GB2312 text ("比武大会开始了！") last, 3 s
# after the game has started: by then the walk has parked the cursor, and a
# move of the mouse would turn the dialogue on.
for folder in "$work/game"; do
  printf 'Sleep(3000);\r\nSay("\xb1\xc8\xce\xe4\xb4\xf3\xbb\xe1\xbf\xaa\xca\xbc\xc1\xcb\xa3\xa1");\r\n' >>"$folder/script/Map/arena/start.txt"
done
cp -r "$work/game" "$work/headless"

# The headless reference: the lobby road into the arena (its screens' own
# pictures for the walk below); the start script runs at the figure's first
# decision point.
refs=$work/refs
mkdir -p "$refs"
"$lobbyroad" "$work/game" walk >"$work/steps.txt"
{
  "$lobbyroad" "$work/game" road "$refs"
  # Space closes the dialogue, Esc opens the menu, a click on its second
  # plaque ("游戏设置") the option panel.
  printf '150 screenshot %s\n152 key 57 down\n153 key 57 up\n160 key 1 down\n161 key 1 up\n' "$work/back-say.bmp"
  printf '170 screenshot %s\n172 mouse at 160 95\n175 mouse left down\n176 mouse left up\n' "$work/back-menu.bmp"
  printf '186 screenshot %s\n187 quit\n' "$work/back-option.bmp"
} >"$work/script.txt"
step "taking the headless references"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }

start_xvfb 640x480

start_game "$work/game"


# The logo video runs about 4 s; the lobby road starts the game on the
# arena, and the start script's text shows in the dialogue's frame above
# the bottom bar, black on light silk.
scale=1 off_x=0 off_y=0
lobby_walk "$work/steps.txt"
said=""
if looks=100 shows dialog "$work/back-say.bmp" 60 460x130+90+288; then said=1; fi
echo "dialogue: $off pixels off the back buffer"
[ -n "$said" ] || { echo "the window does not show the script's dialogue"; exit 1; }
# The first line of the text area (30, 15) inside the frame, 400 x 20.
black=$(convert "$work/dialog.png" -crop 400x20+120+303 +repage -fx 'r<0.2&&g<0.2&&b<0.2 ? 1 : 0' -format '%[fx:int(mean*8000+0.5)]' info:)
echo "dialogue text: $black black pixels"
[ "$(number "black pixels" "$black")" -ge 150 ] || { echo "the dialogue shows no text"; exit 1; }

# Space closes it: the frame goes and the map shows there again.
press space
closed=""
step "waiting for the dialogue to close"
for _ in $(seq "$(patience 20)"); do
  in_time || break
  sleep 0.3
  import -window root "$work/closed.png"
  d=$(differing "$work/closed.png" "$work/back-say.bmp" 460x130+90+288)
  if [ "$d" -ge 15000 ]; then closed=1; break; fi
done
echo "after Space: $d pixels of the frame changed"
[ -n "$closed" ] || { echo "Space does not close the dialogue"; exit 1; }

# Esc opens the menu, as the headless build has it.
press Escape
shown=""
if shows menu "$work/back-menu.bmp" 60 200x236+220+96; then shown=1; fi
echo "menu: $off pixels off the back buffer"
[ -n "$shown" ] || { echo "Esc does not show the menu"; exit 1; }

# Its second plaque opens the option panel; the cursor rests on it, so a
# cursor's size of pixels may differ.
lobby_click 320 190
shown=""
if shows option "$work/back-option.bmp" 600 320x270+160+80; then shown=1; fi
echo "option panel: $off pixels off the back buffer"
[ -n "$shown" ] || { echo "the menu's plaque does not show the option panel"; exit 1; }

close_game
echo "dialogue smoke test passed"
