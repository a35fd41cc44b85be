#!/usr/bin/env bash
# Measures what a flood by one member costs the session host: the headless
# game hosts a death match on this script's own loopback (a network
# namespace of its own, so root), two netpeers join it and send each other
# a stream (10 guaranteed and 10 unreliable messages a second each, through
# the host; a game client sends at most about 30, the host takes in one a
# frame of each), and a third member floods the session with 4000-byte messages
# as fast as it can for 20 seconds. Every second the host's share of a core
# and its resident memory are sampled, with the traffic on the loopback; the
# phases are the host alone (idle),
# the two streams, the flood, and the 10 seconds after it. The honest rate
# is what each joiner received of the other's stream a second; the ratio
# compares the flood with the streams before it.
#
# Usage: bench/netflood.sh [BUILD_DIR]     (default build; needs netpeer,
#        tests/netroad, varlo2net-headless and tests/demo-game built)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
if [ -z "${VARLO_NETFLOOD_NETNS:-}" ]; then
  if [ "$(id -u)" != 0 ] || ! unshare --net true 2>/dev/null; then
    echo "netflood: needs root for a network namespace of its own" >&2
    exit 1
  fi
  VARLO_NETFLOOD_NETNS=1 exec unshare --net "$0" "$build"
fi
ip link set lo up
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; [ -n "${VARLO_KEEP_NETFLOOD:-}" ] || rm -rf "$work"' EXIT

idle_s=10 streams_s=15 flood_s=20 after_s=10
cp -r "$build/tests/demo-game" "$work/host"
printf '[Init]\r\nCount=1\r\n[Player000]\r\nName=Ann\r\nType=0\r\n' >"$work/host/Net/Player/PlayerInfo.ini"
{
  echo "0 trace trace.txt"
  "$build/tests/netroad" "$work/host" host 0
  echo "$((30 * 600)) quit"
} >"$work/host.txt"
(cd "$work/host" && exec "$build/varlo2net-headless" --script "$work/host.txt") >"$work/host.log" 2>&1 &
host_pid=$!
for _ in $(seq 600); do grep -q '^[0-9]* state 1$' "$work/host/trace.txt" 2>/dev/null && break; sleep 0.1; done
grep -q '^[0-9]* state 1$' "$work/host/trace.txt" || { echo "netflood: the host never entered its game" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
declare -A cpu rss samples wire
rx() { awk '$1 == "lo:" {print $2}' /proc/net/dev; }
# One sample a second for `seconds`, into the phase's sums.
sample() {  # PHASE SECONDS
  local phase=$1 n=$2 last now bytes
  last=$(awk '{print $14 + $15}' "/proc/$host_pid/stat")
  bytes=$(rx)
  for _ in $(seq "$n"); do
    sleep 1
    now=$(awk '{print $14 + $15}' "/proc/$host_pid/stat")
    wire[$phase]=$(( ${wire[$phase]:-0} + $(rx) - bytes ))
    bytes=$(rx)
    cpu[$phase]=$(( ${cpu[$phase]:-0} + now - last ))
    rss[$phase]=$(( ${rss[$phase]:-0} + $(awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status") ))
    samples[$phase]=$(( ${samples[$phase]:-0} + 1 ))
    last=$now
  done
}
mark() { date +%s.%N >"$work/$1.t"; }

sample idle "$idle_s"
total=$((streams_s + flood_s + after_s + 10))
for who in Bob Cat; do
  "$build/netpeer" --time "$total" --session Ann --players 3 --count 100000 --unreliable 100000 --rate 10 \
    --rates join "$who" >"$work/$who.txt" 2>&1 &
done
for _ in $(seq 300); do grep -q streaming "$work/Bob.txt" && grep -q streaming "$work/Cat.txt" && break; sleep 0.1; done
sleep 2
mark streams
sample streams "$streams_s"
mark flood
"$build/netpeer" --time "$flood_s" --session Ann attack flood Zed >"$work/Zed.txt" 2>&1 &
flood_pid=$!
sample flood "$flood_s"
wait "$flood_pid" || true
mark after
sample after "$after_s"
mark end

# What each joiner received of the other's stream a second, by phase.
rate() {  # RECEIVER SENDER PHASE NEXT_PHASE
  awk -v from="$2" -v a="$(cat "$work/$3.t")" -v b="$(cat "$work/$4.t")" \
    '$1 == "rate" && $3 == from && $2 > a + 1 && $2 <= b { s += $4; n++ } END { if (n) printf "%.1f", s / n; else print 0 }' \
    "$work/$1.txt"
}
echo "phase     host cpu (share of a core)   host RSS (MB)   loopback traffic (MB/s)"
for phase in idle streams flood after; do
  awk -v c="${cpu[$phase]}" -v r="${rss[$phase]}" -v n="${samples[$phase]}" -v t="$ticks" -v p="$phase" \
    -v w="${wire[$phase]}" \
    'BEGIN { printf "%-9s %8.2f                     %8.1f        %8.2f\n", p, c / t / n, r / n / 1024, w / n / 1e6 }'
done
echo
echo "honest rate (messages a second received from the other joiner)"
for pair in "Bob Cat" "Cat Bob"; do
  set -- $pair
  before=$(rate "$1" "$2" streams flood)
  during=$(rate "$1" "$2" flood after)
  after=$(rate "$1" "$2" after end)
  awk -v w="$1" -v f="$2" -v b="$before" -v d="$during" -v a="$after" \
    'BEGIN { printf "%s from %s: before %.1f, during %.1f, after %.1f, during/before %.3f\n", w, f, b, d, a, b ? d / b : 0 }'
done
echo
grep -E '^attack (sent|dropped)' "$work/Zed.txt" | tail -2
grep -c 'net service: ' "$work/host/trace.txt" | sed 's/^/host drops of the flooder: /'
