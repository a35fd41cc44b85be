#!/usr/bin/env bash
# The lobby in the real program's window under Xvfb: xdotool walks it, by
# relative motion as full screen takes it, from the title through the
# connection, the character list, a new character (its name typed, its
# class chosen), the session list, the map and the mode with its kill
# limit into a game on the arena; each screen as it comes equals the
# headless build's back buffer after the same road, but for the fires, the
# selected rows, the caret and the cursor. The screen has the game's own
# size, so that full screen shows the frame 1:1. Then the new character is
# in the character list file and a close request ends the program.
# Usage: smoke_xvfb_lobby.sh GAME DEMO_FOLDER XCLOSE HEADLESS LOBBYROAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
. "$here/harness.sh"
own_netns -- "$0" "$@"
game=$1 demo=$2 xclose=$3 headless=$4 lobbyroad=$5
make_work
arena_copies "$demo" "$lobbyroad" "$work/game" "$work/headless"
refs=$work/refs
mkdir -p "$refs"
"$lobbyroad" "$work/game" refs "$refs" >"$work/script.txt"
"$lobbyroad" "$work/game" walk >"$work/steps.txt"
step "taking the headless references"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }
for shot in title connect player create created session map mode limit game; do
  [ -s "$refs/$shot.bmp" ] || { echo "the headless road took no picture of $shot"; exit 1; }
done

start_xvfb 640x480

start_game "$work/game"

scale=1 off_x=0 off_y=0
lobby_walk "$work/steps.txt"
echo "screens checked:$lobby_checked"

# The game on the arena: the frame as the headless build drew it, but for
# what moves (water, flames, banners, the figure's breath).
in_game=""
step "waiting for the game on the arena"
for _ in $(seq "$(patience 100)"); do
  in_time || break
  import -window root "$work/game.png"
  off=$(differing "$work/game.png" "$refs/game.bmp" 640x480+0+0)
  if [ "$off" -le $((640 * 480 / 10)) ]; then in_game=1; break; fi
  sleep 0.2
done
echo "game: $off pixels off the headless frame"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/game.png" "${VARLO_SMOKE_SHOT%.png}-game.png"; fi
[ -n "$in_game" ] || { echo "the walk did not end in the game on the arena"; exit 1; }

close_game
grep -q 'Map::Load("arena.map")' "$work/game/debug.txt" || { echo "debug.txt lacks the map load"; exit 1; }
tr -d '\r' <"$work/game/Net/Player/PlayerInfo.ini" | grep -q -A1 '^Name=wolf$' ||
  { echo "the new character is not in the list"; cat "$work/game/Net/Player/PlayerInfo.ini"; exit 1; }
echo "lobby smoke test passed"
