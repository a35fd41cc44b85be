#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb, finds the window,
# takes a screenshot of the screen and ends the program by a close request.
# Usage: smoke_xvfb.sh GAME MKGAME XCLOSE
set -euo pipefail
game=$1 mkgame=$2 xclose=$3
work=$(mktemp -d)
trap 'kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$mkgame" "$work/game"

# A free display number.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
export SDL_AUDIODRIVER=dummy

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
sleep 1
if command -v import >/dev/null; then
  import -window root "$work/screen.png"
  [ -s "$work/screen.png" ] || { echo "no screenshot"; exit 1; }
  echo "screenshot: $(identify "$work/screen.png" 2>/dev/null || echo taken)"
  if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/screen.png" "$VARLO_SMOKE_SHOT"; fi
fi

"$xclose" close "Varlo 2 Net"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game did not end on the close request"; exit 1
fi
wait "$game_pid" || { echo "the game ended with an error"; cat "$work/game.log"; exit 1; }
game_pid=""
grep -q "nLogoCount 3" "$work/game/debug.txt" || { echo "debug.txt lacks the logo frames"; cat "$work/game/debug.txt"; exit 1; }
echo "smoke test passed"
