#!/usr/bin/env bash
# Runs headless games as the machines of a network game, each in a machine
# folder WORK/mN (N = 1, 2, ...) that holds its game folder and its script
# ".e2e-script.txt". Must run as root inside a fresh `unshare --net` (the
# caller does that), so that nothing leaves and no other test sees it:
#
#   netgames.sh loopback WORK GAME N [LOSS]   every machine on this namespace's loopback
#   netgames.sh bridge WORK GAME N [LOSS]     each machine in a namespace of its own,
#                                             joined by veth pairs to a bridge here
#
# With LOSS (a percentage) every datagram a machine sends is lost with that
# chance (tc netem on its interface; the caller checks that the kernel has it).
#
# A machine runs the game, or the command line in its folder's "command"
# file (a netpeer). It is started when its folder holds "start" (the test
# writes it), so that the test decides the order. Each machine's pid goes to
# WORK/mN/pid, its exit status to WORK/mN/status. The script ends when every
# machine has ended, or when WORK/stop appears (then it kills what runs).
set -uo pipefail
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"
mode=$1
work=$2
game=$3
count=$4
loss=${5:-0}

ip link set lo up
if [ "$mode" = loopback ] && [ "$loss" != 0 ]; then
  tc qdisc add dev lo root netem loss "$loss%" || echo "netem: no loss on lo"
fi
if [ "$mode" = bridge ]; then
  ip link add br0 type bridge
  ip link set br0 up
fi

# Each machine runs under a watcher that notes its pid and, at its end, its
# exit status.
start_machine() {
  local n=$1 dir=$work/m$n
  if [ "$mode" = bridge ]; then
    (
      unshare --net bash -c '
        for _ in $(seq "$5"); do ip link show e0 >/dev/null 2>&1 && break; sleep 0.02; done
        ip link set lo up
        ip addr add 10.78.0.$1/24 broadcast 10.78.0.255 dev e0
        ip link set e0 up
        if [ "$4" != 0 ]; then tc qdisc add dev e0 root netem loss "$4%" || echo "netem: no loss on e0"; fi
        cd "$2" || exit 1
        if [ -f command ]; then exec bash command; fi
        exec "$3" --script .e2e-script.txt' machine "$n" "$dir" "$game" "$loss" "$(patience 200)" 2>"$dir/stderr.txt" &
      echo $! >"$dir/pid.tmp" && mv "$dir/pid.tmp" "$dir/pid"
      wait $!
      echo $? >"$dir/status"
    ) &
  else
    (
      cd "$dir" || exit 1
      if [ -f command ]; then
        bash command 2>"$dir/stderr.txt" &
      else
        "$game" --script .e2e-script.txt 2>"$dir/stderr.txt" &
      fi
      echo $! >"$dir/pid.tmp" && mv "$dir/pid.tmp" "$dir/pid"
      wait $!
      echo $? >"$dir/status"
    ) &
  fi
  for _ in $(seq "$(patience 500)"); do [ -f "$dir/pid" ] && break; sleep 0.01; done
  local pid
  pid=$(cat "$dir/pid")
  if [ "$mode" = bridge ]; then
    for _ in $(seq "$(patience 200)"); do
      [ "$(readlink /proc/$pid/ns/net)" != "$(readlink /proc/self/ns/net)" ] && break
      sleep 0.01
    done
    ip link add v$n type veth peer name e0 netns "$pid"
    ip link set v$n master br0 up
  fi
}

started=()
while :; do
  for n in $(seq "$count"); do
    if [ -z "${started[$n]:-}" ] && [ -f "$work/m$n/start" ]; then
      started[$n]=1
      start_machine "$n"
    fi
  done
  if [ -f "$work/stop" ]; then
    # Only machines still running: the number of one that ended may belong
    # to another process by now.
    for n in $(seq "$count"); do
      if [ -n "${started[$n]:-}" ] && [ ! -f "$work/m$n/status" ]; then kill -9 "$(cat "$work/m$n/pid")" 2>/dev/null; fi
    done
    break
  fi
  ended=0
  for n in $(seq "$count"); do [ -f "$work/m$n/status" ] && ended=$((ended + 1)); done
  [ "$ended" -eq "$count" ] && break
  sleep 0.02
done
wait
exit 0
