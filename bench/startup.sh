#!/usr/bin/env bash
# Measures what the start costs against reference builds of the game (a
# scratch clone of an earlier commit, built with scripts/setup): the system
# calls the start makes (strace -c: openat, close, newfstatat, getdents64
# and all of them) and its processor time (user and system) and wall time,
# the median of several runs of each build taken in turn, in two copies of
# the demo game folder: one at the top of a temporary folder and one
# 12 folders deep from /. Three starts:
#   headless start   varlo2net-headless that quits before its first frame
#   headless title   varlo2net-headless to the title: the logo video begun,
#                    Esc, the title's first frame, quit
#   real start       the real program under Xvfb while another instance
#                    runs: it makes its window, runs the whole start (the
#                    title's files read) and quits before its first frame
# Every build reads the same folders. The report gives each figure of this
# build and each reference, and this build's over the reference's.
#
# Usage: bench/startup.sh [BUILD_DIR] REFERENCE_BUILD_DIR...
#        (root, for a network namespace of its own: the instance lock and
#        the X server's socket stay in it; BUILD_DIR needs varlo2net,
#        varlo2net-headless and tests/demo-game built, each reference
#        varlo2net and varlo2net-headless). VARLO_STARTUP_RUNS sets the
#        runs of each build (default 25).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shift || true
if [ $# -lt 1 ]; then
  echo "usage: bench/startup.sh [BUILD_DIR] REFERENCE_BUILD_DIR..." >&2
  exit 2
fi
builds=("$build")
for ref in "$@"; do builds+=("$(cd "$ref" && pwd)"); done
for b in "${builds[@]}"; do
  for bin in varlo2net varlo2net-headless; do
    [ -x "$b/$bin" ] || { echo "startup: $b/$bin is not built" >&2; exit 1; }
  done
done
[ -d "$build/tests/demo-game/Data" ] || { echo "startup: $build/tests/demo-game is not built" >&2; exit 1; }
for tool in strace Xvfb xdpyinfo python3; do
  command -v "$tool" >/dev/null || { echo "startup: needs $tool" >&2; exit 1; }
done
if [ -z "${VARLO_STARTUP_NETNS:-}" ]; then
  if [ "$(id -u)" != 0 ] || ! unshare --net true 2>/dev/null; then
    echo "startup: needs root for a network namespace of its own" >&2
    exit 1
  fi
  VARLO_STARTUP_NETNS=1 exec unshare --net "$0" "${builds[@]}"
fi
runs=${VARLO_STARTUP_RUNS:-25}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The two game folders: /tmp/X/game is 3 deep; the deep one 12.
shallow=$work/game
deep=$work
depth=$(( $(tr -cd / <<<"$work" | wc -c) + 1 ))
for ((d = depth; d < 12; ++d)); do deep=$deep/d$d; done
deep=$deep/game
mkdir -p "$(dirname "$deep")"
cp -r "$build/tests/demo-game" "$shallow"
cp -r "$build/tests/demo-game" "$deep"

printf '0 instance-scope startup-bench\n0 instance bench\n0 quit\n' >"$work/start.txt"
printf '%s\n' '0 instance-scope startup-bench' '0 instance bench' '1 wait state 12' '1 key 1 down' '2 key 1 up' \
  '0 wait state 2' '2 quit' >"$work/title.txt"

# An X server of this namespace's own (its file socket is shared with the
# machine: a display number nobody holds).
n=$(( 900 + $$ % 90 ))
while [ -e "/tmp/.X$n-lock" ]; do n=$(( n + 1 )); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo -display ":$n" >/dev/null 2>&1 || { echo "startup: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
# The running instance the real program finds: its lock, held.
export READY=$work/lock-ready
python3 -c '
import os, socket, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0varlo2net.%d" % os.geteuid())
open(os.environ["READY"], "w").close()
time.sleep(86400)' &
pids+=($!)
for _ in $(seq 100); do [ -e "$READY" ] && break; sleep 0.05; done

# One start: BUILD KIND FOLDER [strace FILE].
start() {
  local b=$1 kind=$2 folder=$3
  shift 3
  local cmd
  case $kind in
    headless-start) cmd=("$b/varlo2net-headless" --script "$work/start.txt") ;;
    headless-title) cmd=("$b/varlo2net-headless" --script "$work/title.txt") ;;
    real-start) cmd=("$b/varlo2net") ;;
  esac
  if [ "${1:-}" = strace ]; then
    (cd "$folder" && strace -f -c -o "$2" -- "${cmd[@]}" >/dev/null 2>&1)
  else
    (cd "$folder" && "${cmd[@]}" >/dev/null 2>&1)
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calls() {  # FILE SYSCALL: its count in strace -c's table
  awk -v c="$2" '$NF == c { print ($4 ~ /^[0-9]+$/) ? $4 : $3; found = 1 } END { if (!found) print 0 }' "$1" | head -1
}

kinds=(headless-start headless-title real-start)
folders=(shallow deep)
for kind in "${kinds[@]}"; do
  for f in "${folders[@]}"; do
    folder=$shallow
    [ "$f" = deep ] && folder=$deep
    for i in "${!builds[@]}"; do
      start "${builds[$i]}" "$kind" "$folder" strace "$work/$kind.$f.$i.strace"
    done
    for ((r = 0; r < runs; ++r)); do
      for i in "${!builds[@]}"; do
        TIMEFORMAT='%3U %3S %3R'
        t=$({ time start "${builds[$i]}" "$kind" "$folder"; } 2>&1 | tail -1)
        read -r u s w <<<"$t"
        awk -v u="$u" -v s="$s" 'BEGIN { printf "%.1f\n", (u + s) * 1000 }' >>"$work/$kind.$f.$i.cpu"
        awk -v w="$w" 'BEGIN { printf "%.1f\n", w * 1000 }' >>"$work/$kind.$f.$i.wall"
      done
    done
  done
done

echo "startup: $runs runs of each build in turn; game folders $shallow and $deep (12 deep)"
for i in "${!builds[@]}"; do echo "  build $i: ${builds[$i]}"; done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.3f", a / b }'; }
for kind in "${kinds[@]}"; do
  for f in "${folders[@]}"; do
    echo
    echo "$kind, $f folder:"
    printf '  %-22s' ""
    for i in "${!builds[@]}"; do printf '%12s' "build $i"; done
    for ((i = 1; i < ${#builds[@]}; ++i)); do printf '%14s' "0 / $i"; done
    echo
    for what in cpu wall openat close newfstatat getdents64 total; do
      vals=()
      for i in "${!builds[@]}"; do
        case $what in
          cpu | wall) vals+=("$(median <"$work/$kind.$f.$i.$what")") ;;
          *) vals+=("$(calls "$work/$kind.$f.$i.strace" "$what")") ;;
        esac
      done
      label=$what
      [ "$what" = cpu ] && label="cpu ms (median)"
      [ "$what" = wall ] && label="wall ms (median)"
      [ "$what" = total ] && label="system calls"
      printf '  %-22s' "$label"
      for v in "${vals[@]}"; do printf '%12s' "$v"; done
      for ((i = 1; i < ${#vals[@]}; ++i)); do printf '%14s' "$(ratio "${vals[0]}" "${vals[$i]}")"; done
      echo
    done
  done
done
