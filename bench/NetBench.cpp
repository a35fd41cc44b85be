// 16 guaranteed bytes from client A through the host to client B, and B's
// answer back the same way: through VDPlay::Send and the receive threads,
// against the same four hops with bare ENet calls (a minimal relay), on
// loopback in the same run. Report: VDPlayRoundTrip / BareEnetRoundTrip.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "net/DPlay.h"
#include "net/Records.h"

namespace {

using namespace std::chrono_literals;

plat::NetConfig Config() {
  plat::NetConfig c;
  // An even port of our own process: the lists' port is the one after it.
  c.discoveryPort = static_cast<std::uint16_t>(30000 + 2 * (getpid() % 10000));
  c.lossPercent = 0;
  // The round trip is measured as fast as the transport goes: the host's
  // relay budget for a member (a few hundred messages a second) would cut
  // the run off after its burst.
  c.relay.messages = 0;
  c.relay.bytes = 0;
  return c;
}

struct Machine {
  VDPlay dplay{nullptr};
  std::atomic<std::uint32_t> answers{0};
  Machine() {
    dplay.SetConfig(Config());
    dplay.Init(plat::kNoWindow);
    TConnectionTable t;
    dplay.EnumConnections(t);
    dplay.InitConnection(t.rows[0].data.get(), t.rows[0].size);
  }
  ~Machine() { dplay.Release(); }
};

PlayerRecord Player(const char* n) {
  PlayerRecord p;
  std::strncpy(p.name, n, sizeof p.name - 1);
  return p;
}

bool Join(Machine& m, const char* name) {
  for (int i = 0; i < 100; ++i) {
    TSessionTable t;
    m.dplay.EnumSessions(t);
    if (t.count > 0) return m.dplay.JoinSession(t.rows[0]) && m.dplay.CreateGamePlayer(Player(name));
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// B answers on its receive thread; A counts the answers.
void Answer(void* self, const std::uint8_t* d, std::uint32_t size, std::uint32_t sender) {
  if (sender == 0) return;
  static_cast<Machine*>(self)->dplay.Send(plat::kNetSendGuaranteed, d, size, sender);
}
void Count(void* self, const std::uint8_t*, std::uint32_t, std::uint32_t sender) {
  if (sender == 0) return;
  auto* m = static_cast<Machine*>(self);
  m->answers.fetch_add(1, std::memory_order_release);
  m->answers.notify_one();
}

void VDPlayRoundTrip(benchmark::State& state) {
  Machine host, a, b;
  SessionRecord s;
  std::strcpy(s.hostName, "Hub");
  std::strcpy(s.mapName, "arena");
  s.killLimit = 15;
  if (!host.dplay.CreateSession(s) || !host.dplay.CreateGamePlayer(Player("Hub")) || !Join(a, "A") ||
      !Join(b, "B")) {
    state.SkipWithError("no session");
    return;
  }
  b.dplay.SetReceiveHook(Answer, &b);
  a.dplay.SetReceiveHook(Count, &a);
  const std::uint32_t to = b.dplay.OwnDpid();
  // A learns of B through the host, a moment after B joined.
  for (int i = 0; i < 500 && !a.dplay.HasPlayerName(to); ++i) std::this_thread::sleep_for(10ms);
  std::uint8_t m[16] = {0xF0, 0x05};  // 1520: no message of the game
  std::uint32_t expected = 0;
  for (auto _ : state) {
    if (!a.dplay.Send(plat::kNetSendGuaranteed, m, sizeof m, to)) {
      state.SkipWithError("send refused");
      return;
    }
    ++expected;
    // A spin of up to a few milliseconds, then a wait: the answer usually
    // comes within it (a yield would hand the core to whatever else runs).
    for (int spin = 0; spin < 200000 && a.answers.load(std::memory_order_acquire) < expected; ++spin)
      __builtin_ia32_pause();
    for (std::uint32_t seen; (seen = a.answers.load(std::memory_order_acquire)) < expected;) a.answers.wait(seen);
  }
}
BENCHMARK(VDPlayRoundTrip)->UseRealTime()->MinTime(2.0);

// --- the reference: three ENet hosts and a relay loop ------------------------

struct Bare {
  ENetHost* relay = nullptr;
  ENetHost* a = nullptr;
  ENetHost* b = nullptr;
  ENetPeer* aToRelay = nullptr;
  std::atomic<bool> stop{false};
  std::thread relayThread, bThread;

  static void Pass(ENetPeer* to, ENetPacket* p) {
    ENetPacket* copy = enet_packet_create(p->data, p->dataLength, ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(to, 0, copy);
  }

  bool Start() {
    if (enet_initialize() != 0) return false;
    ENetAddress any{ENET_HOST_ANY, 0};
    relay = enet_host_create(&any, 4, 2, 0, 0);
    a = enet_host_create(nullptr, 1, 2, 0, 0);
    b = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!relay || !a || !b) return false;
    ENetAddress to;
    enet_address_set_host(&to, "127.0.0.1");
    to.port = relay->address.port;
    aToRelay = enet_host_connect(a, &to, 2, 0);
    ENetPeer* bToRelay = enet_host_connect(b, &to, 2, 0);
    // Connect all three before the threads take over.
    int connected = 0;
    for (int i = 0; i < 2000 && connected < 4; ++i) {
      ENetEvent ev;
      for (ENetHost* h : {relay, a, b})
        while (enet_host_service(h, &ev, 0) > 0)
          if (ev.type == ENET_EVENT_TYPE_CONNECT) ++connected;
      std::this_thread::sleep_for(1ms);
    }
    if (connected < 4) return false;
    relayThread = std::thread([this] {
      ENetEvent ev;
      while (!stop) {
        if (enet_host_service(relay, &ev, 5) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        // From one client to the other.
        for (std::size_t i = 0; i < relay->peerCount; ++i) {
          ENetPeer* p = &relay->peers[i];
          if (p != ev.peer && p->state == ENET_PEER_STATE_CONNECTED) Pass(p, ev.packet);
        }
        enet_packet_destroy(ev.packet);
        enet_host_flush(relay);
      }
    });
    bThread = std::thread([this, bToRelay] {
      ENetEvent ev;
      while (!stop) {
        if (enet_host_service(b, &ev, 5) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        Pass(bToRelay, ev.packet);
        enet_packet_destroy(ev.packet);
        enet_host_flush(b);
      }
    });
    return true;
  }
  ~Bare() {
    stop = true;
    if (relayThread.joinable()) relayThread.join();
    if (bThread.joinable()) bThread.join();
    for (ENetHost* h : {relay, a, b})
      if (h) enet_host_destroy(h);
  }
};

void BareEnetRoundTrip(benchmark::State& state) {
  Bare bare;
  if (!bare.Start()) {
    state.SkipWithError("no ENet");
    return;
  }
  std::uint8_t m[16] = {0xF0, 0x05};
  for (auto _ : state) {
    enet_peer_send(bare.aToRelay, 0, enet_packet_create(m, sizeof m, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(bare.a);
    ENetEvent ev;
    int waits = 0;
    for (;;) {
      const int r = enet_host_service(bare.a, &ev, 5);
      if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(ev.packet);
        break;
      }
      if (r == 0 && ++waits > 400) {
        state.SkipWithError("no answer");
        return;
      }
    }
  }
}
BENCHMARK(BareEnetRoundTrip)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
