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
#   connect10  the same at 240 every two seconds;
#   forge1k, forge4k, forge20k, forge36k
#              CONNECTs with the right check from 150 addresses of a subnet
#              of the host's (a veth whose other end answers for nobody, so
#              that the kernel looks for each address in vain and holds
#              what the host sends there), random ports and connect ids, at
#              1,000 to 36,000 a second (netpeer raw forge);
#   forge36k-out  the same from outside the subnet, through a gateway
#              nobody answers for;
#   forge20k-rep  20,000 a second, each CONNECT sent twice;
#   query-ctl  a lister of an address of the subnet (10.79.0.2, its own
#              answers delivered on this machine) that asks twice a second
#              as the game's list does (netpeer raw query --rate 0): the
#              control of the query floods;
#   query20k, query36k
#              the same lister while 20,000 or 36,000 discovery queries a
#              second come from 151 addresses of the subnet x 8 fixed ports,
#              each source again every 0.03 to 0.06 s;
#   query20k-fresh, query36k-fresh
#              the same from sources never seen (an address of the subnet,
#              a random port);
#   query36k-mix  36,000 a second, a fifth from sources never seen, from
#              the subnet and from outside it (198.18.0.0/15).
# Every second the host's share of a core, its resident memory, the
# traffic on the loopback and the host's UDP counters (datagrams out, and
# those dropped for a full receive or send buffer) are sampled; the phases
# are the host alone (idle), the two streams, each attack, and the seconds
# after each. The honest rate is what each joiner received of the other's
# stream a second, its lateness how long each message took from one joiner
# through the host to the other (median and p90; the stream is stamped);
# the ratios compare each attack with the streams before it, and the host's
# cost with it idle. For the query floods: the host's share of a core and
# its send errors against the control's (query-ctl), the lister's answers
# a second against its own in the control, and the answers a forged query:
# the host's datagrams out during the flood, less those of the control and
# the lister's answers, over the forged queries sent.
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
# A subnet of the host's where nobody answers: the far end of the veth has
# no address.
ip link add v0 type veth peer name v1
ip addr add 10.79.0.1/24 dev v0
# The query floods' lister: an address of the subnet that is this machine's.
ip addr add 10.79.0.2/24 dev v0
ip link set v0 up
ip link set v1 up
ip route add default via 10.79.0.254
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; [ -n "${VARLO_KEEP_NETHOST:-}" ] || rm -rf "$work"' EXIT

idle_s=8 streams_s=10 flood_s=20 attack_s=15 after_s=8
attacks=(flood spoof connect connect10 forge1k forge4k forge20k forge36k forge36k-out forge20k-rep
  query-ctl query20k query36k query20k-fresh query36k-fresh query36k-mix)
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
declare -A cpu rss samples wire out rcverr snderr
rx() { awk '$1 == "lo:" {print $2}' /proc/net/dev; }
# The host's UDP counter named: OutDatagrams, RcvbufErrors, SndbufErrors.
udp() { awk -v k="$1" '$1 == "Udp:" && !n { for (i = 2; i <= NF; i++) f[$i] = i; n = 1; next }
                      $1 == "Udp:" { print $f[k]; exit }' "/proc/$host_pid/net/snmp"; }
# One sample a second for `seconds`, into the phase's sums.
sample() {  # PHASE SECONDS
  local phase=$1 n=$2 last now bytes o r w
  last=$(awk '{print $14 + $15}' "/proc/$host_pid/stat")
  bytes=$(rx) o=$(udp OutDatagrams) r=$(udp RcvbufErrors) w=$(udp SndbufErrors)
  for _ in $(seq "$n"); do
    sleep 1
    now=$(awk '{print $14 + $15}' "/proc/$host_pid/stat")
    cpu[$phase]=$(( ${cpu[$phase]:-0} + now - last ))
    rss[$phase]=$(( ${rss[$phase]:-0} + $(awk '/^VmRSS/ {print $2}' "/proc/$host_pid/status") ))
    wire[$phase]=$(( ${wire[$phase]:-0} + $(rx) - bytes ))
    out[$phase]=$(( ${out[$phase]:-0} + $(udp OutDatagrams) - o ))
    rcverr[$phase]=$(( ${rcverr[$phase]:-0} + $(udp RcvbufErrors) - r ))
    snderr[$phase]=$(( ${snderr[$phase]:-0} + $(udp SndbufErrors) - w ))
    samples[$phase]=$(( ${samples[$phase]:-0} + 1 ))
    last=$now bytes=$(rx) o=$(udp OutDatagrams) r=$(udp RcvbufErrors) w=$(udp SndbufErrors)
  done
}
mark() { date +%s.%N >"$work/$1.t"; }

sample idle "$idle_s"
total=$((streams_s + flood_s + (${#attacks[@]} - 1) * attack_s + ${#attacks[@]} * after_s + 20))
for who in Bob Cat; do
  (echo $BASHPID >"$work/$who.pid"; exec "$build/netpeer" --time "$total" --session Ann --players 3 --count 100000 \
    --unreliable 100000 --rate 10 --rates --stamp join "$who") >"$work/$who.txt" 2>&1 &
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
subnet=(--sources 10.79.0.100-10.79.0.249)
attack forge1k "$attack_s" raw --rate 1000 "${subnet[@]}" forge
attack forge4k "$attack_s" raw --rate 4000 "${subnet[@]}" forge
attack forge20k "$attack_s" raw --rate 20000 "${subnet[@]}" forge
attack forge36k "$attack_s" raw --rate 36000 "${subnet[@]}" forge
attack forge36k-out "$attack_s" raw --rate 36000 --sources 198.18.0.0/15 forge
attack forge20k-rep "$attack_s" raw --rate 10000 --repeat 2 "${subnet[@]}" forge
lister=(--from 10.79.0.2)
attack query-ctl "$attack_s" raw --rate 0 "${lister[@]}" "${subnet[@]}" query
attack query20k "$attack_s" raw --rate 20000 --ports 8 "${lister[@]}" "${subnet[@]}" query
attack query36k "$attack_s" raw --rate 36000 --ports 8 "${lister[@]}" "${subnet[@]}" query
attack query20k-fresh "$attack_s" raw --rate 20000 "${lister[@]}" "${subnet[@]}" query
attack query36k-fresh "$attack_s" raw --rate 36000 "${lister[@]}" "${subnet[@]}" query
attack query36k-mix "$attack_s" raw --rate 36000 --ports 8 --fresh 20 "${lister[@]}" "${subnet[@]}" \
  --sources 198.18.0.0/15 query
mark end

# What each joiner received of the other's stream a second, by phase.
rate() {  # RECEIVER SENDER PHASE NEXT_PHASE
  awk -v from="$2" -v a="$(cat "$work/$3.t")" -v b="$(cat "$work/$4.t")" \
    '$1 == "rate" && $3 == from && $2 > a + 1 && $2 <= b { s += $4; n++ } END { if (n) printf "%.1f", s / n; else print 0 }' \
    "$work/$1.txt"
}
echo "phase            host cpu (share of a core)  ratio to idle  host RSS (MB)  ratio to idle  loopback (MB/s)  udp out/s  rcvbuf drops  sndbuf drops"
phases=(idle streams)
for a in "${attacks[@]}"; do phases+=("$a" "$a-after"); done
for phase in "${phases[@]}"; do
  awk -v c="${cpu[$phase]}" -v r="${rss[$phase]}" -v n="${samples[$phase]}" -v t="$ticks" -v p="$phase" \
    -v w="${wire[$phase]}" -v ic="${cpu[idle]}" -v ir="${rss[idle]}" -v ni="${samples[idle]}" \
    -v o="${out[$phase]}" -v re="${rcverr[$phase]}" -v se="${snderr[$phase]}" \
    'BEGIN { i = ic / t / ni; m = ir / ni / 1024; x = c / t / n; y = r / n / 1024;
             printf "%-16s %8.3f                  %8.2f      %8.1f       %8.3f       %8.2f        %8.0f  %10d  %12d\n",
                    p, x, (i > 0 ? x / i : 0), y, (m > 0 ? y / m : 0), w / n / 1e6, o / n, re, se }'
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
# How late each joiner's messages came from the other, by phase: median and p90 (ms).
late() {  # RECEIVER SENDER PHASE NEXT_PHASE
  awk -v from="$2" -v a="$(cat "$work/$3.t")" -v b="$(cat "$work/$4.t")" \
    '$1 == "late" && $3 == from && $2 > a + 1 && $2 <= b { print $4 }' "$work/$1.txt" | sort -g |
    awk '{ v[n++] = $1 } END { if (!n) { print "- -"; exit } printf "%.2f %.2f", v[int(n / 2)], v[int(n * 0.9)] }'
}
echo "lateness (ms, median p90) of the other joiner's stream, against the streams before the attacks"
for pair in "Bob Cat" "Cat Bob"; do
  set -- $pair
  echo "$1 from $2 during streams: $(late "$1" "$2" streams flood)"
  for phase in "${attacks[@]}"; do echo "$1 from $2 during $phase: $(late "$1" "$2" "$phase" "$phase-after")"; done
done
echo
# The query floods against their control: the host's share of a core and
# send errors, the lister's answers a second, the answers a forged query.
lister_rate() {  # PHASE
  awk -v s="$attack_s" '$1 == "raw" && $2 == "lister" && $3 == "asked" { printf "%.2f", $6 / s }' "$work/$1.txt"
}
ctl_cpu=$(awk -v c="${cpu[query-ctl]}" -v n="${samples[query-ctl]}" -v t="$ticks" 'BEGIN { printf "%.4f", c / t / n }')
ctl_lister=$(lister_rate query-ctl)
for phase in query-ctl query20k query36k query20k-fresh query36k-fresh query36k-mix; do
  read -r sent answered < <(awk '$1 == "raw" && $2 == "sent" { s = $3 } $1 == "raw" && $2 == "lister" && $3 == "asked" { a = $6 }
                                 END { print s + 0, a + 0 }' "$work/$phase.txt")
  awk -v p="$phase" -v c="${cpu[$phase]}" -v n="${samples[$phase]}" -v t="$ticks" -v cc="$ctl_cpu" \
    -v e="${snderr[$phase]}" -v ce="${snderr[query-ctl]}" -v l="$(lister_rate "$phase")" -v cl="$ctl_lister" \
    -v o="${out[$phase]}" -v co="${out[query-ctl]}" -v cn="${samples[query-ctl]}" -v q="$sent" -v a="$answered" \
    'BEGIN { x = c / t / n; f = o - co / cn * n - a; if (f < 0) f = 0;
             printf "%-15s host cpu %.3f of a core (control %.3f, ratio %.2f); send errors %d (control %d); lister %.2f answers a second (control %.2f, ratio %.3f); %d forged queries, %.5f an answer each\n",
                    p, x, cc, (cc > 0 ? x / cc : 0), e, ce, l, cl, (cl > 0 ? l / cl : 0), q, (q > 0 ? f / q : 0) }'
done
grep -E '^attack (sent|dropped)' "$work/flood.txt" | tail -2 | sed 's/^/flood: /'
grep -c 'net service: ' "$work/host/trace.txt" | sed 's/^/host drops of the flooder: /'
for phase in spoof connect connect10 forge1k forge4k forge20k forge36k forge36k-out forge20k-rep; do
  grep -E '^raw sent' "$work/$phase.txt" | sed "s/^/$phase: /"
done
