# The lobby road in the real program's window, for the real-window tests
# (sourced): `lobby_walk` takes the steps that `lobbyroad GAME walk` prints
# and carries them out with xdotool, relative motion as in full screen, and
# at each "expect SCREEN" waits until the screen shows the headless
# reference $refs/SCREEN.bmp (from `lobbyroad GAME refs DIR`) but where the
# step's masks allow. The caller sets:
#   work      a scratch folder
#   refs      the folder of the reference pictures
#   scale off_x off_y   how full screen shows the 640x480 frame
#   game_pid  the program's pid
#   lobby_tolerance     differing pixels allowed in a frame pixel's units (default 40)
# and gets lobby_checked, the screens compared.

lobby_focus() { xdotool search --name "Varlo 2 Net" windowfocus --sync >/dev/null 2>&1 || true; }

# The cursor to the top-left corner, where the frame clamps it.
lobby_home() {
  lobby_focus
  for _ in 1 2 3 4; do xdotool mousemove_relative -- -200 -200; sleep 0.05; done
}

# Relative motion counts twice: to (X, Y) from the corner in small steps.
lobby_click() {  # X Y
  local dx=$(( $1 / 2 )) dy=$(( $2 / 2 )) sx sy
  lobby_home
  while [ "$dx" -gt 0 ] || [ "$dy" -gt 0 ]; do
    sx=$(( dx > 80 ? 80 : dx )) sy=$(( dy > 80 ? 80 : dy ))
    xdotool mousemove_relative -- "$sx" "$sy"
    dx=$((dx - sx)) dy=$((dy - sy))
    sleep 0.05
  done
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.15
}

lobby_key() {  # KEYSYM
  lobby_focus
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.1
}

# A frame rectangle in screen pixels for -draw.
lobby_rect() {  # X0 Y0 X1 Y1
  awk -v s="$scale" -v ox="$off_x" -v oy="$off_y" -v a="$1" -v b="$2" -v c="$3" -v d="$4" \
    'BEGIN { printf "rectangle %d,%d %d,%d", ox + a * s, oy + b * s, ox + c * s - 1, oy + d * s - 1 }'
}

# Waits until the screen shows the reference but for the masks.
lobby_expect() {  # SCREEN MASK...
  local name=$1 shown="$work/ref-$1.png" draws=() off="" area screen_size
  shift
  for m in "$@"; do
    # shellcheck disable=SC2086
    draws+=(-draw "$(lobby_rect $m)")
  done
  screen_size=$(identify -format '%wx%h' "$work/lobby-probe.png" 2>/dev/null || echo "")
  if [ -z "$screen_size" ]; then
    import -window root "$work/lobby-probe.png"
    screen_size=$(identify -format '%wx%h' "$work/lobby-probe.png")
  fi
  local sw=${screen_size%x*} sh=${screen_size#*x}
  convert "$refs/$name.bmp" -sample "$(awk -v s="$scale" 'BEGIN { printf "%dx%d!", 640 * s, 480 * s }')" \
    -background black -gravity northwest -extent "${sw}x${sh}-${off_x}-${off_y}" \
    -fill black "${draws[@]}" "$shown"
  area=$(awk -v s="$scale" -v t="${lobby_tolerance:-40}" 'BEGIN { printf "%d", t * s * s }')
  for _ in $(seq 100); do
    import -window root "$work/lobby-screen.png"
    convert "$work/lobby-screen.png" -fill black "${draws[@]}" "$work/lobby-masked.png"
    off=$(compare -metric AE -fuzz 6% "$work/lobby-masked.png" "$shown" null: 2>&1 || true)
    case "$off" in ''|*[!0-9]*) echo "cannot compare the $name screen: $off"; exit 1 ;; esac
    if [ "$off" -le "$area" ]; then
      echo "lobby: the $name screen as the back buffer holds it ($off pixels off)"
      lobby_checked="$lobby_checked $name"
      if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/lobby-screen.png" "${VARLO_SMOKE_SHOT%.png}-$name.png"; fi
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended"; exit 1; }
    sleep 0.2
  done
  cp "$work/lobby-screen.png" "$work/lobby-failed-$name.png"
  if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/lobby-masked.png" "${VARLO_SMOKE_SHOT%.png}-failed-$name.png"; fi
  echo "the window does not show the $name screen ($off pixels off the back buffer)"
  exit 1
}

lobby_walk() {  # STEPS_FILE
  local pending="" masks=()
  lobby_checked=""
  flush() {
    if [ -n "$pending" ]; then lobby_expect "$pending" "${masks[@]}"; fi
    pending="" masks=()
  }
  while read -r what a b c d; do
    case "$what" in
      expect) flush; pending=$a ;;
      mask) masks+=("$a $b $c $d") ;;
      click) flush; lobby_click "$a" "$b" ;;
      key) flush; lobby_key "$a" ;;
      game) flush; lobby_home ;;
    esac
  done <"$1"
  flush
}
