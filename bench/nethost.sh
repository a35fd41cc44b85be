#!/usr/bin/env bash
# Measures what attacks on a session cost its host: the headless game hosts
# a death match on this script's own loopback (a network namespace of its
# own, so root), two netpeers join it and send each other a stream (10
# guaranteed and 10 unreliable messages a second each, through the host;
# a game client sends at most about 30, the host takes in one a frame of
# each), and then, one after the other:
#   flood      a third member floods the session with 4000-byte messages as
#              fast as it can (netpeer attack flood) for 20 seconds;
#   spoof      a machine that never joins sprays spoofed datagrams at 36,000
#              a second (DISCONNECTs and unsequenced chat and deaths, to the
#              joiners as the host and to the host as each joiner);
#   connect    CONNECTs that never complete, 24 every two seconds;
#   connect10  the same at 240 every two seconds.
# Every second the host's share of a core, its resident memory and the
# traffic on the loopback are sampled; the phases are the host alone
# (idle), the two streams, each attack, and the seconds after each. The
# honest rate is what each joiner received of the other's stream a second;
# the ratios compare each attack with the streams before it, and the host's
# cost with it idle.
#
# Usage: bench/nethost.sh [BUILD_DIR]  (default build; needs netpeer,
#        tests/netroad, varlo2net-headless and tests/demo-game built)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
if [ -z "${VARLO_NETHOST_NETNS:-}" ]; then
  if [ "$(id -u)" != 0 ] || ! unshare --net true 2>/dev/null; then
    echo "nethost: needs root for a network namespace of its own" >&2
    exit 1
  fi
  VARLO_NETHOST_NETNS=1 exec unshare --net "$0" "$build"
fi
ip link set lo up
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; [ -n "${VARLO_KEEP_NETHOST:-}" ] || rm -rf "$work"' EXIT

idle_s=8 streams_s=10 flood_s=20 attack_s=15 after_s=8
attacks=(flood spoof connect connect10)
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
grep -q '^[0-9]* state 1$' "$work/host/trace.txt" || { echo "nethost: the host never entered its game" >&2; exit 1; }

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
    cpu[$phase]=$(( ${cpu[$phase]:-0} + now - last ))
    rss[$phase]=$(( ${rss[$phase]:-0} + $(awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status") ))
    wire[$phase]=$(( ${wire[$phase]:-0} + $(rx) - bytes ))
    samples[$phase]=$(( ${samples[$phase]:-0} + 1 ))
    last=$now bytes=$(rx)
  done
}
mark() { date +%s.%N >"$work/$1.t"; }

sample idle "$idle_s"
total=$((streams_s + flood_s + 3 * attack_s + 4 * after_s + 20))
for who in Bob Cat; do
  (echo $BASHPID >"$work/$who.pid"; exec "$build/netpeer" --time "$total" --session Ann --players 3 --count 100000 \
    --unreliable 100000 --rate 10 --rates join "$who") >"$work/$who.txt" 2>&1 &
done
for _ in $(seq 300); do grep -q streaming "$work/Bob.txt" && grep -q streaming "$work/Cat.txt" && break; sleep 0.1; done
sleep 2
mark streams
sample streams "$streams_s"
attack() {  # PHASE SECONDS [raw] NETPEER_ARGS...
  local phase=$1 seconds=$2 raw=()
  shift 2
  if [ "$1" = raw ]; then raw=(raw); shift; fi
  mark "$phase"
  "$build/netpeer" "${raw[@]}" --time "$seconds" --session Ann "$@" >"$work/$phase.txt" 2>&1 &
  local pid=$!
  sample "$phase" "$seconds"
  wait "$pid" || true
  mark "$phase-after"
  sample "$phase-after" "$after_s"
}
attack flood "$flood_s" attack flood Zed
attack spoof "$attack_s" raw --client "127.0.0.1@$(cat "$work/Bob.pid")" --client "127.0.0.1@$(cat "$work/Cat.pid")" spoof
attack connect "$attack_s" raw --from 127.0.0.2 connect
attack connect10 "$attack_s" raw --from 127.0.0.2 --rate 120 connect
mark end

# What each joiner received of the other's stream a second, by phase.
rate() {  # RECEIVER SENDER PHASE NEXT_PHASE
  awk -v from="$2" -v a="$(cat "$work/$3.t")" -v b="$(cat "$work/$4.t")" \
    '$1 == "rate" && $3 == from && $2 > a + 1 && $2 <= b { s += $4; n++ } END { if (n) printf "%.1f", s / n; else print 0 }' \
    "$work/$1.txt"
}
echo "phase            host cpu (share of a core)  ratio to idle  host RSS (MB)  ratio to idle  loopback (MB/s)"
phases=(idle streams)
for a in "${attacks[@]}"; do phases+=("$a" "$a-after"); done
for phase in "${phases[@]}"; do
  awk -v c="${cpu[$phase]}" -v r="${rss[$phase]}" -v n="${samples[$phase]}" -v t="$ticks" -v p="$phase" \
    -v w="${wire[$phase]}" -v ic="${cpu[idle]}" -v ir="${rss[idle]}" -v ni="${samples[idle]}" \
    'BEGIN { i = ic / t / ni; m = ir / ni / 1024; x = c / t / n; y = r / n / 1024;
             printf "%-16s %8.3f                  %8.2f      %8.1f       %8.3f       %8.2f\n",
                    p, x, (i > 0 ? x / i : 0), y, (m > 0 ? y / m : 0), w / n / 1e6 }'
done
echo
echo "honest rate (messages a second received from the other joiner), against the streams before the attacks"
for pair in "Bob Cat" "Cat Bob"; do
  set -- $pair
  before=$(rate "$1" "$2" streams flood)
  for phase in "${attacks[@]}"; do
    during=$(rate "$1" "$2" "$phase" "$phase-after")
    awk -v w="$1" -v f="$2" -v p="$phase" -v b="$before" -v d="$during" \
      'BEGIN { printf "%s from %s during %s: %.1f against %.1f, ratio %.3f\n", w, f, p, d, b, (b ? d / b : 0) }'
  done
done
echo
grep -E '^attack (sent|dropped)' "$work/flood.txt" | tail -2 | sed 's/^/flood: /'
grep -c 'net service: ' "$work/host/trace.txt" | sed 's/^/host drops of the flooder: /'
for phase in spoof connect connect10; do grep -E '^raw sent' "$work/$phase.txt" | sed "s/^/$phase: /"; done
