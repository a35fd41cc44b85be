#!/usr/bin/env bash
# Measures what a stranger's attacks cost the session host: the headless
# game hosts a death match on this script's own loopback (a network
# namespace of its own, so root), two netpeers join it and send each other
# a stream (10 guaranteed and 10 unreliable messages a second each, through
# the host), and a machine that never joins attacks (netpeer raw): first
# spoofed datagrams at 36,000 a second (DISCONNECTs and unsequenced chat and
# deaths, to the joiners as the host and to the host as each joiner), then
# CONNECTs that never complete (24 every two seconds, then 240). Every
# second the host's share of a core and its resident memory are sampled;
# the phases are the host alone (idle), the two streams, each attack, and
# the seconds after. The honest rate is what each joiner received of the
# other's stream a second; the ratios compare each attack with the streams
# before it, and the host's cost with it idle.
#
# Usage: bench/netstranger.sh [BUILD_DIR]  (default build; needs netpeer,
#        tests/netroad, varlo2net-headless and tests/demo-game built)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
if [ -z "${VARLO_NETSTRANGER_NETNS:-}" ]; then
  if [ "$(id -u)" != 0 ] || ! unshare --net true 2>/dev/null; then
    echo "netstranger: needs root for a network namespace of its own" >&2
    exit 1
  fi
  VARLO_NETSTRANGER_NETNS=1 exec unshare --net "$0" "$build"
fi
ip link set lo up
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; [ -n "${VARLO_KEEP_NETSTRANGER:-}" ] || rm -rf "$work"' EXIT

idle_s=8 streams_s=10 attack_s=15 after_s=5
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
grep -q '^[0-9]* state 1$' "$work/host/trace.txt" || { echo "netstranger: the host never entered its game" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
declare -A cpu rss samples
sample() {  # PHASE SECONDS
  local phase=$1 n=$2 last now
  last=$(awk '{print $14 + $15}' "/proc/$host_pid/stat")
  for _ in $(seq "$n"); do
    sleep 1
    now=$(awk '{print $14 + $15}' "/proc/$host_pid/stat")
    cpu[$phase]=$(( ${cpu[$phase]:-0} + now - last ))
    rss[$phase]=$(( ${rss[$phase]:-0} + $(awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status") ))
    samples[$phase]=$(( ${samples[$phase]:-0} + 1 ))
    last=$now
  done
}
mark() { date +%s.%N >"$work/$1.t"; }

sample idle "$idle_s"
total=$((streams_s + 3 * (attack_s + after_s) + 20))
pids=()
for who in Bob Cat; do
  (echo $BASHPID >"$work/$who.pid"; exec "$build/netpeer" --time "$total" --session Ann --players 3 --count 100000 \
    --unreliable 100000 --rate 10 --rates join "$who") >"$work/$who.txt" 2>&1 &
done
for _ in $(seq 300); do grep -q streaming "$work/Bob.txt" && grep -q streaming "$work/Cat.txt" && break; sleep 0.1; done
sleep 2
mark streams
sample streams "$streams_s"
attack() {  # PHASE ARGS...
  local phase=$1
  shift
  mark "$phase"
  "$build/netpeer" raw --time "$attack_s" --session Ann "$@" >"$work/$phase.txt" 2>&1 &
  local pid=$!
  sample "$phase" "$attack_s"
  wait "$pid" || true
  mark "$phase-after"
  sample "$phase-after" "$after_s"
}
attack spoof --client "127.0.0.1@$(cat "$work/Bob.pid")" --client "127.0.0.1@$(cat "$work/Cat.pid")" spoof
attack connect --from 127.0.0.2 connect
attack connect10 --from 127.0.0.2 --rate 120 connect
mark end

rate() {  # RECEIVER SENDER PHASE NEXT_PHASE
  awk -v from="$2" -v a="$(cat "$work/$3.t")" -v b="$(cat "$work/$4.t")" \
    '$1 == "rate" && $3 == from && $2 > a + 1 && $2 <= b { s += $4; n++ } END { if (n) printf "%.1f", s / n; else print 0 }' \
    "$work/$1.txt"
}
echo "phase          host cpu (share of a core)  ratio to idle   host RSS (MB)  ratio to idle"
for phase in idle streams spoof spoof-after connect connect-after connect10 connect10-after; do
  awk -v c="${cpu[$phase]}" -v r="${rss[$phase]}" -v n="${samples[$phase]}" -v t="$ticks" -v p="$phase" \
    -v ic="${cpu[idle]}" -v ir="${rss[idle]}" -v ni="${samples[idle]}" \
    'BEGIN { i = ic / t / ni; m = ir / ni / 1024; x = c / t / n; y = r / n / 1024;
             printf "%-15s %8.3f                  %8.2f      %8.1f       %8.3f\n", p, x, (i > 0 ? x / i : 0), y, (m > 0 ? y / m : 0) }'
done
echo
echo "honest rate (messages a second received from the other joiner), against the streams before the attacks"
for pair in "Bob Cat" "Cat Bob"; do
  set -- $pair
  before=$(rate "$1" "$2" streams spoof)
  for phase in spoof connect connect10; do
    during=$(rate "$1" "$2" "$phase" "$phase-after")
    awk -v w="$1" -v f="$2" -v p="$phase" -v b="$before" -v d="$during" \
      'BEGIN { printf "%s from %s during %s: %.1f against %.1f, ratio %.3f\n", w, f, p, d, b, (b ? d / b : 0) }'
  done
done
echo
for phase in spoof connect connect10; do grep -E '^raw sent' "$work/$phase.txt" | sed "s/^/$phase: /"; done
