#!/usr/bin/env bash
# The real program hosts a team battle in a real window under Xvfb, entered
# by the lobby road (each screen against the headless build's); a headless
# client joins it by the lobby's session list. The host's pictures of its
# whole map (Alt+Scroll Lock) show the client's figure on the cell where the
# client was seated: the figure's rectangle in the piece holding that cell
# changed when the client came, far more than the map's own animation
# changes it. The client is the second player: it takes the white side and
# starts on one of the arena's white starts, on the open ground (a seat
# inside a room would be hidden from the host's view of the map).
# Usage: smoke_xvfb_net.sh GAME DEMO_FOLDER XCLOSE HEADLESS LOBBYROAD NETROAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
. "$here/harness.sh"
# A network namespace of its own: the session is seen by nobody else.
own_netns required -- "$0" "$@"
game=$1 demo=$2 xclose=$3 headless=$4 lobbyroad=$5 netroad=$6
make_work

player_info() {  # FOLDER NAME TYPE
  printf '[Init]\r\nCount=1\r\n[Player000]\r\nName=%s\r\nType=%s\r\n' "$2" "$3" >"$1/Net/Player/PlayerInfo.ini"
}
cp -r "$demo" "$work/host"
cp -r "$demo" "$work/refgame"
cp -r "$demo" "$work/client"
rm -f "$work/client/Net/Player/PlayerInfo.ini"
player_info "$work/client" Bob 1

# The headless reference pictures of the lobby road (the real window's road
# hosts on the arena as a new character).
refs=$work/refs
mkdir -p "$refs"
"$lobbyroad" "$work/host" refs "$refs" >"$work/road.txt"
"$lobbyroad" "$work/host" walk >"$work/steps.txt"
step "taking the headless references"
(cd "$work/refgame" && "$headless" --script "$work/road.txt") >"$work/refgame.log" 2>&1 ||
  { echo "the headless lobby road failed"; cat "$work/refgame.log"; exit 1; }

# The screen has the game's own size: full screen shows the frame 1:1.
start_xvfb 640x480
start_game "$work/host"
scale=1 off_x=0 off_y=0
lobby_walk "$work/steps.txt"
# The host's game settles on the arena.
sleep "$(moment 3 12)"
kill -0 "$game_pid" 2>/dev/null || { echo "the host ended"; cat "$work/game.log"; exit 1; }

# The pieces of the whole map, once the last of them is written and their
# count stands still.
snap() {  # NAME: the whole map into $work/NAME/
  local count last=-1
  step "waiting for the whole map's pictures ($1)"
  rm -f "$work/host/snap/"snap*.bmp
  press Alt_L Scroll_Lock
  for _ in $(seq "$(patience 100)"); do in_time || break; [ -s "$work/host/snap/snap01-02.bmp" ] && break; sleep 0.1; done
  [ -s "$work/host/snap/snap01-02.bmp" ] || { echo "Alt+Scroll Lock saved no map"; exit 1; }
  for _ in $(seq "$(patience 50)"); do
    in_time || break
    sleep 0.2
    count=$(cat "$work/host/snap/"snap*.bmp | wc -c)
    [ "$count" = "$last" ] && break
    last=$count
  done
  mkdir -p "$work/$1"
  cp "$work/host/snap/"snap*.bmp "$work/$1/"
}
snap before
sleep 1
snap again

{
  printf '0 instance smoke-net-client\n0 trace trace.txt\n'
  "$netroad" "$work/client" join
  printf '9000 quit\n'
} >"$work/client/script.txt"
(cd "$work/client" && exec "$headless" --script script.txt) >"$work/client.log" 2>&1 &
client_pid=$!
step "waiting for the client to join"
for _ in $(seq "$(patience 600)"); do in_time || break; grep -q " state 1$" "$work/client/trace.txt" 2>/dev/null && break; sleep 0.1; done
grep -q " state 1$" "$work/client/trace.txt" || { echo "the client did not join"; cat "$work/client/trace.txt"; exit 1; }

# The client's own cell, as the host seated it.
me=$(sed -n 's/.*net seat [0-9] dpid \([0-9]*\) team [0-9] local: .*/\1/p' "$work/client/trace.txt" | head -1)
read -r column row <<<"$(sed -n "s/.*net cell dpid $me at \([0-9]*\) \([0-9]*\)/\1 \2/p" "$work/client/trace.txt" | head -1)"
[ -n "$column" ] || { echo "no cell of the client"; cat "$work/client/trace.txt"; exit 1; }
# The cell's box in the world (64 x 32, odd rows half a cell on), and the
# piece of 640 x 480 that holds it.
x=$(( column * 64 - ((row % 2) == 0 ? 32 : 0) ))
y=$(( 16 * (row - 1) ))
piece_i=$(( x / 640 )) piece_j=$(( y / 480 ))
px=$(( x - piece_i * 640 )) py=$(( y - piece_j * 480 ))
file=$(printf 'snap%02d-%02d.bmp' "$piece_j" "$piece_i")
# The figure stands on the cell: a box over the cell and above it.
left=$(( px - 16 < 0 ? 0 : px - 16 )) top=$(( py - 72 < 0 ? 0 : py - 72 ))
rect="96x104+$left+$top"
noise=$(differing "$work/before/$file" "$work/again/$file" "$rect")
# The host draws the client once it has heard of it: pictures are taken
# until the figure shows, a scaled number of times.
for _ in $(seq "$(patience 5)"); do
  in_time || break
  sleep 1
  snap after
  came=$(differing "$work/before/$file" "$work/after/$file" "$rect")
  [ "$came" -lt $(( noise * 2 + 300 )) ] || break
done
echo "client at cell $column $row: $file $rect, changed $came pixels (animation alone $noise)"
[ "$came" -ge 300 ] || { echo "the client's figure is not on the host's map"; exit 1; }
[ "$came" -ge $(( noise * 2 + 300 )) ] || { echo "the change is the map's own animation"; exit 1; }
if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/after/$file" "$VARLO_SMOKE_SHOT"; fi

"$xclose" close "Varlo 2 Net" >/dev/null 2>&1 || true
for _ in $(seq "$(patience 100)"); do in_time || break; kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
echo "ok"
