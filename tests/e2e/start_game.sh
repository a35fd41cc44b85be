# Starting the real program for the real-window tests (sourced). The caller
# sets work (a scratch folder), game (the program) and xclose (the window
# tool); start_game FOLDER starts the program there with its output in
# $work/game.log, sets game_pid and returns once its window is up.
start_game() {  # FOLDER
  local attempt
  for attempt in 1 2; do
    (cd "$1" && exec "$game") >"$work/game.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 600); do
      if "$xclose" find "Varlo 2 Net" >/dev/null 2>&1; then return 0; fi
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.1
    done
    # On a loaded machine the X server has refused a new client's connection
    # now and then; a program that ended for want of a display is started
    # once more. Anything else is the program's failure.
    if kill -0 "$game_pid" 2>/dev/null || ! grep -q "no display" "$work/game.log"; then break; fi
    wait "$game_pid" 2>/dev/null || true
    echo "the program found no display (attempt $attempt)"
  done
  echo "the game's window did not appear"
  cat "$work/game.log"
  exit 1
}
