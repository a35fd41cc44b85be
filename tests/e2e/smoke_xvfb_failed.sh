#!/usr/bin/env bash
# A start that fails with a message, in the real program under Xvfb (no
# window manager, or openbox): started as a desktop's launcher starts it,
# standard error no terminal, a game folder whose resource pack is damaged
# (its directory lists no files) and a folder that is no game folder each
# show their message in a window of its own, on the screen, while the
# program waits; Return closes it and the program ends with status 1, the
# message on standard error too. Started from a terminal (a pseudo-terminal
# of `script`), the damaged pack shows no window: the program says so on the
# terminal and ends by itself with status 1.
# Usage: smoke_xvfb_failed.sh GAME DEMO_FOLDER WM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
. "$here/harness.sh"
own_netns -- "$0" "$@"
game=$1 demo=$2 wm=${3:-bare}
make_work
cp -r "$demo" "$work/damaged"
printf 'WV\000\000' | dd of="$work/damaged/Data/NetRes.dat" bs=1 count=4 conv=notrunc status=none
mkdir "$work/empty"

start_xvfb 1024x768
if [ "$wm" = openbox ]; then start_wm; fi

# The ids of the shown (mapped) windows titled "Varlo 2 Net": the game's own
# window is made hidden and stays so when the start fails.
shown_windows() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Varlo 2 Net"/ { print $1 }'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
}

# Without a terminal: a window of its own, which Return closes.
for case in damaged empty; do
  case $case in
    damaged) said='is damaged (its directory lists no files)' ;;
    empty) said='holds neither the resource pack' ;;
  esac
  step "starting the program in the $case folder, standard error a file"
  (cd "$work/$case" && exec "$game") >"$work/$case.out" 2>"$work/$case.err" &
  game_pid=$!
  window=""
  step "waiting for the window of the failed start ($case)"
  for _ in $(seq "$(patience 600)"); do
    window=$(shown_windows | head -1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    in_time || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "no window showed the failed start in the $case folder:"; cat "$work/$case.err"; exit 1
  fi
  grep -q "$said" "$work/$case.err" || { echo "standard error does not say why ($case):"; cat "$work/$case.err"; exit 1; }
  # On the screen: its rectangle holds the drawn text, not one colour. A
  # window is mapped before it is drawn, so the shot is taken again until
  # the text shows, within the same bounds.
  read -r w h x y <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h, x, y }')"
  colours=0
  for _ in $(seq "$(patience 100)"); do
    shoot "$work/$case-window.png"
    colours=$(number "colours of the window" "$(convert "$work/$case-window.png" -crop "${w}x${h}+${x}+${y}" +repage \
      -format %k info:)")
    [ "$colours" -ge 3 ] && break
    in_time || break
    sleep 0.1
  done
  if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/$case-window.png" "${VARLO_SMOKE_SHOT%.png}-failed-$case.png"; fi
  [ "$w" -ge 200 ] && [ "$colours" -ge 3 ] ||
    { echo "the window of the failed start ($case, ${w}x${h}) shows nothing ($colours colours)"; exit 1; }
  echo "$case: the window ${w}x${h}+${x}+${y} shows $colours colours"
  # It waits for the player.
  kill -0 "$game_pid" 2>/dev/null || { echo "the program ended with its window unread ($case)"; exit 1; }
  step "pressing Return in the window ($case)"
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  xdotool key Return
  step "waiting for the program to end ($case)"
  game_ends "after Return ($case)"
  [ "$ended" -eq 1 ] || { echo "the failed start ($case) ended with status $ended"; cat "$work/$case.err"; exit 1; }
  [ -z "$(shown_windows)" ] || { echo "the window stayed after the program ended ($case)"; exit 1; }
  [ -s "$work/$case/debug.txt" ] || { echo "no debug log in the $case folder"; exit 1; }
done

# From a terminal: no window, the message on the terminal, status 1.
step "starting the program in the damaged folder from a terminal"
rm -f "$work/damaged/debug.txt"
(cd "$work/damaged" && exec script -qec "exec '$game'" "$work/terminal.txt") </dev/null >"$work/terminal.out" 2>&1 &
game_pid=$!
for _ in $(seq "$(patience 300)"); do
  [ -z "$(shown_windows)" ] || { echo "a window showed with standard error a terminal"; exit 1; }
  kill -0 "$game_pid" 2>/dev/null || break
  in_time || break
  sleep 0.1
done
step "waiting for the program to end from a terminal"
game_ends "by itself from a terminal"
[ "$ended" -eq 1 ] || { echo "the failed start from a terminal ended with status $ended"; cat "$work/terminal.txt"; exit 1; }
grep -q 'is damaged (its directory lists no files)' "$work/terminal.txt" ||
  { echo "the terminal does not say why:"; cat "$work/terminal.txt"; exit 1; }
[ -s "$work/damaged/debug.txt" ] || { echo "no debug log after the start from a terminal"; exit 1; }
echo "the failed starts said why: in a window without a terminal, on the terminal alone from one"
