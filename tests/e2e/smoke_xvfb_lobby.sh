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
# One instance lock per network namespace: as root the test runs in one of
# its own, with its loopback up for the session it hosts.
if [ -z "${VARLO_SMOKE_NETNS:-}" ] && unshare --net true 2>/dev/null; then
  VARLO_SMOKE_NETNS=1 exec unshare --net "$0" "$@"
fi
if [ -n "${VARLO_SMOKE_NETNS:-}" ]; then ip link set lo up 2>/dev/null || true; fi
game=$1 demo=$2 xclose=$3 headless=$4 lobbyroad=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# shellcheck source=lobby_walk.sh
. "$here/lobby_walk.sh"
# shellcheck source=start_game.sh
. "$here/start_game.sh"

cp -r "$demo" "$work/game"
cp -r "$demo" "$work/headless"
# The arena with its first start only: the host begins where the headless
# references were taken.
for folder in "$work/game" "$work/headless"; do
  "$lobbyroad" "$folder" onestart arena || { echo "cannot leave the arena one start"; exit 1; }
done
refs=$work/refs
mkdir -p "$refs"
"$lobbyroad" "$work/game" refs "$refs" >"$work/script.txt"
"$lobbyroad" "$work/game" walk >"$work/steps.txt"
(cd "$work/headless" && "$headless" --script "$work/script.txt") || { echo "the headless game failed"; exit 1; }
for shot in title connect player create created session map mode limit game; do
  [ -s "$refs/$shot.bmp" ] || { echo "the headless road took no picture of $shot"; exit 1; }
done

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$display
export SDL_AUDIODRIVER=dummy

start_game "$work/game"

scale=1 off_x=0 off_y=0
lobby_walk "$work/steps.txt"
echo "screens checked:$lobby_checked"

# The game on the arena: the frame as the headless build drew it, but for
# what moves (water, flames, banners, the figure's breath).
in_game=""
for _ in $(seq 100); do
  import -window root "$work/game.png"
  off=$(compare -metric AE -fuzz 6% "$work/game.png" "$refs/game.bmp" null: 2>&1 || true)
  case "$off" in ''|*[!0-9]*) echo "cannot compare the game: $off"; exit 1 ;; esac
  if [ "$off" -le $((640 * 480 / 10)) ]; then in_game=1; break; fi
  sleep 0.2
done
echo "game: $off pixels off the headless frame"
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/game.png" "${VARLO_SMOKE_SHOT%.png}-game.png"; fi
[ -n "$in_game" ] || { echo "the walk did not end in the game on the arena"; exit 1; }

"$xclose" close "Varlo 2 Net"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "the game did not end on the close request"; exit 1; fi
wait "$game_pid" || { echo "the game ended with an error"; cat "$work/game.log"; exit 1; }
game_pid=""
grep -q 'Map::Load("arena.map")' "$work/game/debug.txt" || { echo "debug.txt lacks the map load"; exit 1; }
tr -d '\r' <"$work/game/Net/Player/PlayerInfo.ini" | grep -q -A1 '^Name=wolf$' ||
  { echo "the new character is not in the list"; cat "$work/game/Net/Player/PlayerInfo.ini"; exit 1; }
echo "lobby smoke test passed"
