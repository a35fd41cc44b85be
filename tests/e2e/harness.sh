# What every real-window test shares (sourced): a network namespace of its
# own, the test's time, the X server and the window manager, the program's
# start, key presses, screenshots, picture comparisons and counts, and the
# lobby road.
#
# Every wait is for a condition. Its bound is a count of tries scaled by
# `patience`: the build's pace (VARLO_TEST_PACE, which the test properties
# set for the sanitizer builds) times the machine's load (the one-minute
# load average over the processors, when above 1), at least 1, at most 16.
# Presses are held for a moment that the same factor lengthens, since the
# game reads the keyboard's and the buttons' state once a frame. No wait
# outlasts the test's own time limit (see `arm_deadline`).
#
# The caller sets `work` (a scratch folder) before it starts anything, and
# `game`, `xclose` and `game_pid` as the functions below say.

# The tests' slowness: see above.
slowness() {
  awk -v pace="${VARLO_TEST_PACE:-1}" -v cores="$(nproc)" '{
    load = cores > 0 ? $1 / cores : 1; if (load < 1) load = 1
    if (pace + 0 < 1) pace = 1
    s = pace * load; if (s > 16) s = 16
    printf "%.2f\n", s }' /proc/loadavg
}
# A count of tries scaled by the slowness.
patience() {  # COUNT
  awk -v n="$1" -v s="$(slowness)" 'BEGIN { printf "%d\n", n * s + 0.5 }'
}
# A moment in seconds scaled by the slowness, at most MAX (default 0.6).
moment() {  # SECONDS [MAX]
  awk -v t="$1" -v s="$(slowness)" -v max="${2:-0.6}" 'BEGIN { t *= s; if (t > max) t = max; printf "%.2f\n", t }'
}

# As root the test runs in a network namespace of its own: the game's
# instance lock and the session it hosts meet no other test and no
# developer's game. With "required" a test that cannot have one is skipped.
own_netns() {  # [required] -- "$0" "$@"
  local required=""
  if [ "$1" = required ]; then required=1; shift; fi
  if [ "$1" = -- ]; then shift; fi
  # The test's time counts from here, not from the start in the namespace.
  arm_deadline
  if [ -z "${VARLO_SMOKE_NETNS:-}" ]; then
    if unshare --net true 2>/dev/null; then VARLO_SMOKE_NETNS=1 exec unshare --net "$@"; fi
    if [ -n "$required" ]; then echo "needs root for a network namespace of its own: skipped"; exit 0; fi
  fi
  # The game hosts a session on the way in: the loopback is up.
  if [ -n "${VARLO_SMOKE_NETNS:-}" ]; then ip link set lo up 2>/dev/null || true; fi
}

# ---- The test's own time ----
# ctest hands a real-window test its time on a quiet machine
# (VARLO_TEST_BASE, in seconds) and its own hard limit (VARLO_TEST_TIMEOUT,
# which tests/CMakeLists.txt sets to the base at the largest slowness). The
# test's deadline is the base times the largest slowness seen so far (the
# same factor as every wait's bound, read as the run goes: the load an hour
# of building brings comes after ctest has started), never past the hard
# limit, less a reserve for the test's own report. Every wait ends by the
# deadline with its own message, and a watchdog ends whatever still runs a
# little later, saying what the test was doing (`step`) with a screenshot,
# so that ctest never ends it with a bare "Timeout". A run by hand, without
# a limit, has no deadline.
arm_deadline() {
  if [ -n "${VARLO_SMOKE_START:-}" ] || [ -z "${VARLO_TEST_TIMEOUT:-}" ]; then return 0; fi
  VARLO_SMOKE_START=$EPOCHSECONDS
  export VARLO_SMOKE_START
}
# The deadline for the largest slowness seen (kept in $work/slowness) into
# $work/deadline, with the reserve into $work/reserve.
update_deadline() {
  local now seen base=${VARLO_TEST_BASE:-$VARLO_TEST_TIMEOUT} end reserve
  now=$(slowness)
  seen=$(cat "$work/slowness" 2>/dev/null || echo 1)
  seen=$(awk -v a="$now" -v b="$seen" 'BEGIN { print (a > b ? a : b) }')
  echo "$seen" >"$work/slowness"
  end=$(awk -v b="$base" -v s="$seen" -v h="$VARLO_TEST_TIMEOUT" 'BEGIN { t = b * s; if (t > h) t = h; printf "%d", t }')
  reserve=$(( end / 10 > 20 ? end / 10 : 20 ))
  echo "$reserve" >"$work/reserve"
  echo $(( VARLO_SMOKE_START + end - reserve )) >"$work/deadline.new"
  mv "$work/deadline.new" "$work/deadline"
}
# Seconds left before the deadline; a day without one.
time_left() {
  local deadline
  if ! read -r deadline 2>/dev/null <"${work:-/nonexistent}/deadline"; then echo 86400; return 0; fi
  echo $(( deadline > EPOCHSECONDS ? deadline - EPOCHSECONDS : 0 ))
}
in_time() { [ "$(time_left)" -gt 0 ]; }
# What the test is doing now, for the watchdog's report; $work/steps.log
# keeps every step with its second since the test's start.
step() {
  echo "$*" >"$work/step"
  echo "$SECONDS $*" >>"$work/steps.log"
}
# A screenshot of the whole screen, once the X server is up; false before.
screenshot() {  # OUT
  [ -n "${DISPLAY:-}" ] && import -window root "$1" 2>/dev/null
}

watchdog() {
  local main=$$ deadline reserve
  update_deadline
  (
    trap - EXIT
    while :; do
      kill -0 "$main" 2>/dev/null || exit 0
      update_deadline
      read -r deadline <"$work/deadline"
      read -r reserve <"$work/reserve"
      [ "$EPOCHSECONDS" -lt $(( deadline + reserve / 2 )) ] || break
      sleep 1
    done
    echo "the test's time is up after $(( EPOCHSECONDS - VARLO_SMOKE_START ))s (at a slowness of $(cat "$work/slowness")) while $(cat "$work/step" 2>/dev/null || echo "starting")"
    if DISPLAY=$(cat "$work/display-name" 2>/dev/null) screenshot "$work/timeout.png" &&
        [ -n "${VARLO_SMOKE_SHOT:-}" ]; then
      cp "$work/timeout.png" "${VARLO_SMOKE_SHOT%.png}-timeout.png"
    fi
    # The test's shell takes the signal once the command it waits for
    # ends: whatever it started is ended after the signal is on its way.
    kill -TERM "$main" 2>/dev/null
    for child in $(pgrep -P "$main"); do
      [ "$child" = "$BASHPID" ] || kill "$child" 2>/dev/null
    done
  ) &
  watchdog_pid=$!
}

# A scratch folder in `work`, removed at the end after whatever the test
# started is ended; kept, and named, when the test failed (its screenshots
# and logs are there) or with VARLO_KEEP_SMOKE. The watchdog starts here.
make_work() {
  work=$(mktemp -d)
  step "starting"
  # Only what still runs is ended: the number of a process that has ended
  # may belong to another one by now. A command the watchdog's signal cut
  # short still runs, a child of this shell.
  trap 'status=$?
    for p in ${watchdog_pid:-} ${client_pid:-} ${game_pid:-} ${wm_pid:-} ${xvfb_pid:-}; do
      if jobs -rp | grep -qx "$p"; then kill "$p" 2>/dev/null || true; fi
    done
    pkill -P $$ 2>/dev/null || true
    wait 2>/dev/null || true
    if [ "$status" -ne 0 ]; then
      in_time || echo "(the test had reached its deadline)"
      echo "the screenshots and logs of the failed run: $work"
    elif [ -z "${VARLO_KEEP_SMOKE:-}" ]; then rm -rf "$work"; fi
    exit "$status"' EXIT
  # The watchdog's signal: a failure of the test's own.
  trap 'exit 1' TERM
  if [ -n "${VARLO_SMOKE_START:-}" ]; then watchdog; fi
}

# Copies of the demo folder whose arena has its first start only: the host
# begins where the headless references were taken.
arena_copies() {  # DEMO LOBBYROAD FOLDER...
  local demo=$1 road=$2 folder
  shift 2
  for folder in "$@"; do
    cp -r "$demo" "$folder"
    "$road" "$folder" onestart arena || { echo "cannot leave the arena one start"; exit 1; }
  done
}

# Starts Xvfb on a screen of WxH and exports DISPLAY; sets xvfb_pid. Each
# test's server has a display number of its own, held by the X server's
# lock file (/tmp/.XN-lock): tests in network namespaces of their own have
# abstract sockets of their own but share the file sockets in
# /tmp/.X11-unix, where a client whose abstract connect fails would reach
# another test's server of the same number. The numbers start at a place
# of this process's own from 100 on (other X servers of the machine keep
# below); one taken by a server that runs is passed over. Keys do not
# repeat: a press held a long moment is one press.
start_xvfb() {  # WxH
  local tries n holder
  n=$(( 100 + ($$ * 37) % 800 ))
  for tries in $(seq 50); do
    n=$(( n >= 899 ? 100 : n + 1 ))
    # A lock of a server that runs (Xvfb passes over a stale one itself).
    if [ -e "/tmp/.X$n-lock" ] && kill -0 "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null || echo 0)" 2>/dev/null; then
      continue
    fi
    step "starting Xvfb on :$n"
    # -noreset: without it the server resets each time its last client goes
    # (the check below is one) and turns away a client that connects during
    # the reset, and the game started next would find no display.
    Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp -noreset -r >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The server that answers on :N is ours only while the lock names it:
    # a server of another test that took the number at the same moment
    # answers through the shared file socket too, and goes when its test
    # ends.
    for _ in $(seq "$(patience 300)"); do
      holder=$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock" || true)
      [ -n "$holder" ] && [ "$holder" != "$xvfb_pid" ] && kill -0 "$holder" 2>/dev/null && break
      [ "$holder" = "$xvfb_pid" ] && xdpyinfo -display ":$n" >/dev/null 2>&1 && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      in_time || break
      sleep 0.1
    done
    holder=$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock" || true)
    if [ "$holder" = "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      export DISPLAY=":$n"
      export SDL_AUDIODRIVER=dummy
      echo "$DISPLAY" >"$work/display-name"
      return 0
    fi
    # Another server took the number first: ours goes (it may not have
    # found that out yet), and the next number is tried.
    if [ -n "$holder" ] && [ "$holder" != "$xvfb_pid" ] && kill -0 "$holder" 2>/dev/null ||
       { ! kill -0 "$xvfb_pid" 2>/dev/null && grep -q "already active" "$work/xvfb.log"; }; then
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
      continue
    fi
    echo "Xvfb did not start on :$n"; cat "$work/xvfb.log"
    exit 1
  done
  echo "no free display number for Xvfb"
  exit 1
}

# Starts openbox and returns once it has entered its main loop: it runs its
# --startup command just before. A window mapped earlier, while openbox
# still starts (it names itself on the root before that), may have its map
# request stranded, and SDL waits for its window's MapNotify without a
# bound. Sets wm_pid.
start_wm() {
  step "starting openbox"
  rm -f "$work/wm-ready"
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq "$(patience 300)"); do
    [ -e "$work/wm-ready" ] && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    in_time || break
    sleep 0.1
  done
  echo "openbox did not start"; cat "$work/wm.log"
  exit 1
}

# Starts the program ($game) in FOLDER with its output in $work/game.log,
# sets game_pid and returns once its window is up ($xclose finds it). The
# game's cursor starts in the frame's top-left corner (see `lobby_move`).
start_game() {  # FOLDER
  step "starting the game"
  (cd "$1" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  cursor_x=0 cursor_y=0
  for _ in $(seq "$(patience 600)"); do
    if "$xclose" find "Varlo 2 Net" >/dev/null 2>&1; then return 0; fi
    kill -0 "$game_pid" 2>/dev/null || break
    in_time || break
    sleep 0.1
  done
  echo "the game's window did not appear"
  cat "$work/game.log"
  exit 1
}

# Waits for the program ($game_pid) to end, within a scaled bound (else the
# test ends, saying it did not end WHEN); its exit status in `ended`.
game_ends() {  # WHEN
  for _ in $(seq "$(patience 300)"); do
    kill -0 "$game_pid" 2>/dev/null || break
    in_time || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then echo "the game did not end $1"; exit 1; fi
  ended=0
  wait "$game_pid" || ended=$?
  game_pid=""
}

# A close request ($xclose) ends the program: it must end cleanly.
close_game() {
  step "closing the game"
  "$xclose" close "Varlo 2 Net" >/dev/null 2>&1 || true
  game_ends "on the close request"
  [ "$ended" -eq 0 ] || { echo "the game ended with an error"; cat "$work/game.log"; exit 1; }
}

focus() { xdotool search --name "Varlo 2 Net" windowfocus --sync >/dev/null 2>&1 || true; }

# Keys held together for a moment, then released in reverse.
press() {  # KEY...
  focus
  for k in "$@"; do xdotool keydown "$k"; done
  sleep "$(moment 0.3)"
  for ((i = $#; i > 0; i--)); do xdotool keyup "${!i}"; done
  sleep "$(moment 0.15)"
}

# A button press of the mouse held for a moment.
click_here() {
  xdotool mousedown 1 >/dev/null 2>&1 || true
  sleep "$(moment 0.15)"
  xdotool mouseup 1 >/dev/null 2>&1 || true
  sleep "$(moment 0.15)"
}

# A count from ImageMagick, or the end of the test when it gave none.
number() {  # WHAT VALUE
  case "$2" in
    ''|*[!0-9]*) echo "cannot count $1: $2"; exit 1 ;;
  esac
  echo "$2"
}

# Pixels that differ (beyond the widening of 5 or 6-bit channels) between
# the same rectangle of two pictures.
differing() {  # A B WxH+X+Y [B's WxH+X+Y]
  convert "$1" -crop "$3" +repage "$work/crop-a.png"
  convert "$2" -crop "${4:-$3}" +repage "$work/crop-b.png"
  number "differing pixels" "$(compare -metric AE -fuzz 6% "$work/crop-a.png" "$work/crop-b.png" null: 2>&1 || true)"
}

# Pixels of a colour (give or take the widening) in a part of a picture.
count_colour() {  # IMAGE WxH+X+Y COLOUR
  local size=${2%%+*} other
  convert -size "$size" "xc:$3" "$work/solid.png"
  convert "$1" -crop "$2" +repage "$work/crop.png"
  other=$(number "$3 pixels" "$(compare -metric AE -fuzz 4% "$work/crop.png" "$work/solid.png" null: 2>&1 || true)")
  echo $(( ${size%x*} * ${size#*x} - other ))
}

# Waits until a rectangle of the screen is within MAX pixels of the same
# (or REF_RECT) of the reference REF, a scaled number of looks (`looks`,
# 40 unless the caller sets it) 0.3 s apart; the last
# shot in $work/NAME.png (kept as ...-NAME.png with VARLO_SMOKE_SHOT), its
# count in `off`. False when it never was.
shows() {  # NAME REF MAX RECT [REF_RECT]
  local name=$1 ref=$2 max=$3 rect=$4 found=1
  step "waiting for the window to show $name"
  for _ in $(seq "$(patience "${looks:-40}")"); do
    import -window root "$work/$name.png"
    off=$(differing "$work/$name.png" "$ref" "$rect" "${5:-$rect}")
    if [ "$off" -le "$max" ]; then found=0; break; fi
    kill -0 "$game_pid" 2>/dev/null || break
    in_time || { echo "$name: the test's time ran out"; break; }
    sleep 0.3
  done
  if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/$name.png" "${VARLO_SMOKE_SHOT%.png}-$name.png"; fi
  return $found
}

# A screenshot of the screen once it stands still: shots are taken until two
# in a row differ in no more than ALLOWED pixels (default 0.2% of the
# screen: what the map's water and flames move), at most a scaled number of
# times; OUT holds the last.
shoot() {  # OUT [ALLOWED]
  local out=$1 allowed=${2:-} size off
  import -window root "$out"
  if [ -z "$allowed" ]; then
    size=$(identify -format '%w %h' "$out")
    allowed=$(awk -v s="$size" 'BEGIN { split(s, a, " "); printf "%d", a[1] * a[2] / 500 }')
  fi
  for _ in $(seq "$(patience 10)"); do
    in_time || break
    import -window root "$work/shoot-next.png"
    off=$(compare -metric AE -fuzz 6% "$out" "$work/shoot-next.png" null: 2>&1 || true)
    mv "$work/shoot-next.png" "$out"
    case "$off" in ''|*[!0-9]*) continue ;; esac
    [ "$off" -le "$allowed" ] && return 0
  done
  return 0
}

# ---- The lobby road in the real window ----
# `lobby_walk` takes the steps that `lobbyroad GAME walk` prints and carries
# them out with xdotool, relative motion as in full screen, and at each
# "expect SCREEN" waits until the screen shows the headless reference
# $refs/SCREEN.bmp (from `lobbyroad GAME refs DIR`) but where the step's
# masks allow. The caller sets:
#   refs      the folder of the reference pictures
#   scale off_x off_y   how full screen shows the 640x480 frame
#   game_pid  the program's pid
#   lobby_tolerance     differing pixels allowed in a frame pixel's units (default 40)
# and gets lobby_checked, the screens compared.

# Where the game's cursor stands, in frame pixels: cursor_x and cursor_y,
# which start_game sets to the corner where the game starts it. In full
# screen the game adds twice a frame's relative motion to its cursor and
# clamps the sum once, at the frame's edges, so motion pushed against an
# edge would be cut together with whatever else the same frame read (on a
# busy machine one slow frame reads many moves). The cursor therefore goes
# from where it stands straight to its target, never against an edge:
# however the game's frames split the motion, it ends where it was aimed.
lobby_move() {  # X Y (even, as the lobby road's clicks are)
  local dx=$(( ($1 - cursor_x) / 2 )) dy=$(( ($2 - cursor_y) / 2 )) sx sy
  focus
  cursor_x=$(( cursor_x + 2 * dx )) cursor_y=$(( cursor_y + 2 * dy ))
  while [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ]; do
    sx=$(( dx > 80 ? 80 : (dx < -80 ? -80 : dx) )) sy=$(( dy > 80 ? 80 : (dy < -80 ? -80 : dy) ))
    xdotool mousemove_relative -- "$sx" "$sy"
    dx=$((dx - sx)) dy=$((dy - sy))
    sleep 0.05
  done
}

lobby_click() {  # X Y
  lobby_move "$1" "$2"
  sleep "$(moment 0.15)"
  click_here
}

lobby_key() {  # KEYSYM
  focus
  xdotool keydown "$1"
  sleep "$(moment 0.1)"
  xdotool keyup "$1"
  sleep "$(moment 0.1)"
}

# A frame rectangle in screen pixels for -draw.
lobby_rect() {  # X0 Y0 X1 Y1
  awk -v s="$scale" -v ox="$off_x" -v oy="$off_y" -v a="$1" -v b="$2" -v c="$3" -v d="$4" \
    'BEGIN { printf "rectangle %d,%d %d,%d", ox + a * s, oy + b * s, ox + c * s - 1, oy + d * s - 1 }'
}

# Waits until the screen shows the reference but for the masks. A screen
# that keeps changing (the program still drawing its way there) is given
# time: the wait ends once a scaled number of shots in a row stood still
# and none matched, or, for a screen that never stands still, after a
# scaled minute, inside the test's own limit.
lobby_expect() {  # SCREEN MASK...
  local name=$1 shown="$work/ref-$1.png" draws=() off="" last="" still=0 area screen_size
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
  step "waiting for the lobby's $name screen"
  local until=$((SECONDS + $(patience 60)))
  while [ "$SECONDS" -lt "$until" ] && in_time; do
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
    # The masked screen as the last shot had it: unchanged, it stands still.
    if [ -n "$last" ] && [ "$(compare -metric AE -fuzz 6% "$work/lobby-masked.png" "$last" null: 2>&1 || true)" = 0 ]; then
      still=$((still + 1))
      [ "$still" -ge "$(patience 50)" ] && break
    else
      still=0
    fi
    cp "$work/lobby-masked.png" "$work/lobby-last.png"
    last=$work/lobby-last.png
    sleep 0.2
  done
  cp "$work/lobby-screen.png" "$work/lobby-failed-$name.png"
  if [ -n "${VARLO_SMOKE_SHOT:-}" ]; then cp "$work/lobby-masked.png" "${VARLO_SMOKE_SHOT%.png}-failed-$name.png"; fi
  local why="it stood still"
  if ! in_time; then why="the test's time ran out"; elif [ "$still" -lt "$(patience 50)" ]; then why="it kept changing"; fi
  echo "the window does not show the $name screen ($off pixels off the back buffer; $why)"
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
      game) flush; lobby_move 0 0 ;;
    esac
  done <"$1"
  flush
}
