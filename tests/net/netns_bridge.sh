#!/usr/bin/env bash
# Runs netpeers as separate machines: each in a network namespace of its
# own, joined by veth pairs to a bridge that lives in a throwaway namespace,
# so that discovery travels by real broadcast and nothing leaves.
#
#   netns_bridge.sh NETPEER OUTDIR
#
# Machines: two hosts (Ann, Bob), a lister and a joiner of Ann's session.
# Must run as root, inside a fresh `unshare --net` (the caller does that).
set -euo pipefail
# The tests' slowness scales the waits for the wires (patience, moment).
# shellcheck source=../e2e/harness.sh
. "$(dirname "$0")/../e2e/harness.sh"
netpeer=$1
out=$2
mkdir -p "$out"

ip link set lo up
ip link add br0 type bridge
ip link set br0 up

# start_machine N COMMAND...: a child in a namespace of its own, which waits
# for its end of the wire, configures it and runs the command.
pids=()
start_machine() {
  local n=$1
  shift
  unshare --net bash -c '
    n=$1 tries=$2; shift 2
    for _ in $(seq "$tries"); do ip link show e0 >/dev/null 2>&1 && break; sleep 0.05; done
    ip link set lo up
    ip addr add 10.77.0.$n/24 broadcast 10.77.0.255 dev e0
    ip link set e0 up
    exec "$@"' machine "$n" "$(patience 100)" "$@" >"$out/m$n.txt" 2>&1 &
  local pid=$!
  pids+=("$pid")
  # The child's namespace exists once unshare has run; retry until it does.
  for _ in $(seq "$(patience 100)"); do
    if [ "$(readlink /proc/$pid/ns/net)" != "$(readlink /proc/self/ns/net)" ]; then break; fi
    sleep 0.02
  done
  ip link add v$n type veth peer name e0 netns "$pid"
  ip link set v$n master br0 up
}

start_machine 1 "$netpeer" --time 14 --players 2 --count 200 --unreliable 200 --rate 50 host Ann
start_machine 2 "$netpeer" --time 14 --players 1 --count 0 host Bob
sleep "$(moment 1 4)"
start_machine 3 "$netpeer" --time 4 list
start_machine 4 "$netpeer" --time 13 --session Ann --players 2 --count 200 --unreliable 200 --rate 50 join Joe

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
