// The session service over real sockets, inside this test program's own
// network namespace (see NetTestSupport.h).
#include "platform/Net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/NetTestSupport.h"
#include "support/TestSupport.h"
#include "platform/common/NetCore.h"
#include "platform/common/NetWire.h"

namespace {

using namespace std::chrono_literals;
using plat::NetResult;
using plat::NetService;

const plat::NetGuid kApp{{0x42, 0x42}};

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Connect(NetService& s) {
  std::uint8_t data[64];
  std::uint32_t size = sizeof data;
  ASSERT_EQ(plat::NetCreateCompoundAddress(plat::kNetProviderTcpIp, "", data, size), NetResult::Ok);
  ASSERT_EQ(s.InitializeConnection(data, size), NetResult::Ok);
}

plat::NetPlayerName Name(const char* n, char figure = '0') {
  plat::NetPlayerName r;
  std::snprintf(r.shortName, sizeof r.shortName, "%s", n);
  r.longName[0] = figure;
  return r;
}

struct Host {
  explicit Host(const char* name, plat::NetConfig c = nettest::Config()) : service(c) {
    Connect(service);
    desc.application = kApp;
    desc.maxPlayers = 8;
    std::snprintf(desc.name, sizeof desc.name, "%s&arena&0&15", name);
    EXPECT_EQ(service.Open(desc, plat::kNetOpenCreate), NetResult::Ok);
    EXPECT_EQ(service.CreatePlayer(id, Name(name), &event), NetResult::Ok);
  }
  plat::NetEvent event;  // first: it outlives the service that sets it
  NetService service;
  plat::NetSessionDesc desc;
  std::uint32_t id = 0;
};

struct Received {
  std::uint32_t from;
  std::vector<std::uint8_t> data;
  std::uint32_t Type() const { return data.size() >= 4 ? plat::netcore::GetU32(data.data()) : 0; }
  std::uint32_t Id() const { return data.size() >= 12 ? plat::netcore::GetU32(data.data() + 8) : 0; }
};

// Takes what waits for the player, waiting up to ms for at least `want`.
std::vector<Received> Drain(NetService& s, std::uint32_t player, std::size_t want = 0, int ms = 0) {
  std::vector<Received> out;
  const double end = Seconds() + testsupport::Scaled(ms) / 1000.0;
  for (;;) {
    while (s.GetMessageCount(player) > 0) {
      std::uint8_t buf[5000];
      std::uint32_t size = sizeof buf, from = 0, to = 0;
      if (s.Receive(from, to, buf, size) != NetResult::Ok) break;
      out.push_back({from, std::vector<std::uint8_t>(buf, buf + size)});
    }
    if (out.size() >= want || Seconds() >= end) return out;
    std::this_thread::sleep_for(2ms);
  }
}

std::vector<plat::NetSessionDesc> List(NetService& s, std::size_t want, double seconds) {
  std::vector<plat::NetSessionDesc> seen;
  const double end = Seconds() + seconds * testsupport::Slowness();
  while (Seconds() < end) {
    seen.clear();
    s.EnumSessions(kApp, [&](const plat::NetSessionDesc& d) {
      seen.push_back(d);
      return true;
    });
    if (seen.size() >= want) break;
    std::this_thread::sleep_for(50ms);
  }
  return seen;
}

// Joins the host's session as a game does: the list, the join, a player
// of that name (its id to *id when asked).
void Join(NetService& s, const Host& host, const char* name, plat::NetEvent& e, std::uint32_t* id = nullptr) {
  Connect(s);
  ASSERT_EQ(List(s, 1, 5).size(), 1u);
  plat::NetSessionDesc d;
  d.instance = host.desc.instance;
  ASSERT_EQ(s.Open(d, plat::kNetOpenJoin), NetResult::Ok);
  std::uint32_t me = 0;
  ASSERT_EQ(s.CreatePlayer(me, Name(name), &e), NetResult::Ok);
  if (id) *id = me;
}

TEST(NetService, IpxIsListedButRefused) {
  NetService s(nettest::Config());
  int rows = 0;
  std::vector<std::uint8_t> ipx;
  s.EnumConnections([&](const plat::NetGuid& p, const void* d, std::uint32_t n) {
    ++rows;
    if (p == plat::kNetProviderIpx) ipx.assign(static_cast<const std::uint8_t*>(d), static_cast<const std::uint8_t*>(d) + n);
    return true;
  });
  EXPECT_EQ(rows, 2);
  ASSERT_FALSE(ipx.empty());
  EXPECT_EQ(s.InitializeConnection(ipx.data(), static_cast<std::uint32_t>(ipx.size())), NetResult::Unsupported);
  plat::NetSessionDesc d;
  EXPECT_EQ(s.Open(d, plat::kNetOpenCreate), NetResult::NoConnection);
  std::uint8_t junk[30] = {1, 2, 3};
  EXPECT_EQ(s.InitializeConnection(junk, sizeof junk), NetResult::InvalidParams);
}

TEST(NetService, ThreeHostsOnOneMachineAreAllListedAndJoinable) {
  std::vector<std::unique_ptr<Host>> hosts;
  for (const char* n : {"Ann", "Bob", "Cid"}) hosts.push_back(std::make_unique<Host>(n));
  NetService lister(nettest::Config());
  Connect(lister);
  const auto seen = List(lister, 3, 5);
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& h : hosts) {
    plat::NetEvent e;
    NetService joiner(nettest::Config());
    Connect(joiner);
    ASSERT_EQ(List(joiner, 3, 5).size(), 3u);
    plat::NetSessionDesc d;
    d.instance = h->desc.instance;
    ASSERT_EQ(joiner.Open(d, plat::kNetOpenJoin), NetResult::Ok);
    EXPECT_STREQ(d.name, h->desc.name);
    EXPECT_EQ(joiner.HostPlayer(), h->id);
    std::uint32_t me = 0;
    ASSERT_EQ(joiner.CreatePlayer(me, Name("Joe"), &e), NetResult::Ok);
    const std::uint8_t hello[4] = {1, 2, 3, 4};
    ASSERT_EQ(joiner.Send(me, h->id, plat::kNetSendGuaranteed, hello, 4), NetResult::Ok);
    const auto got = Drain(h->service, h->id, 2, 3000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Type(), 3u);
    EXPECT_EQ(got[0].Id(), me);
    EXPECT_EQ(got[1].from, me);
    EXPECT_EQ(got[1].data.size(), 4u);
  }
}

TEST(NetService, AClosedSessionLeavesTheListAfterThreeSeconds) {
  auto host = std::make_unique<Host>("Ann");
  NetService lister(nettest::Config());
  Connect(lister);
  ASSERT_EQ(List(lister, 1, 5).size(), 1u);
  host->service.Close();
  const double closed = Seconds();
  while (!List(lister, 1, 0.01).empty() && Seconds() - closed < 6 * testsupport::Slowness()) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(List(lister, 1, 0.01).empty());
  EXPECT_GE(Seconds() - closed, 2.5);
}

// A stranger hears the listers' queries on the discovery port and repeats
// the session's answer to them every 10 ms from an address of its own, or
// from the host's own address (another program of its machine), with a
// port where nothing answers: the list keeps the host's.
TEST(NetService, ASessionsAnswerRepeatedFromElsewhereDrawsNobodyAway) {
 for (const char* from : {"127.0.0.2", "127.0.0.1"}) {
  SCOPED_TRACE(from);
  Host host("Ann");
  const auto bound = [](in_addr_t address, std::uint16_t port, bool shared) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const int one = 1;
    if (shared) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
  };
  const int queries = bound(htonl(INADDR_ANY), nettest::Config().discoveryPort, true);
  const int sender = bound(inet_addr(from), 0, false);
  const int nowhere = bound(inet_addr(from), 0, false);
  sockaddr_in dead{};
  socklen_t len = sizeof dead;
  getsockname(nowhere, reinterpret_cast<sockaddr*>(&dead), &len);
  plat::netcore::Answer a;
  a.application = kApp;
  a.instance = host.desc.instance;
  a.port = ntohs(dead.sin_port);
  a.maxPlayers = 8;
  a.currentPlayers = 1;
  std::snprintf(a.name, sizeof a.name, "%s", host.desc.name);
  const plat::netcore::Bytes answer = plat::netcore::MakeAnswer(a);
  std::atomic<bool> stop{false}, listed{false};
  std::atomic<int> repeated{0};
  std::thread stranger([&] {
    std::vector<sockaddr_in> listers;
    while (!stop) {
      std::uint8_t buf[64];
      sockaddr_in from{};
      socklen_t n = sizeof from;
      while (recvfrom(queries, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n) > 0) listers.push_back(from);
      // To whoever listed, once the list heard the host first.
      for (const auto& l : listers) {
        if (!listed) break;
        sendto(sender, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&l), sizeof l);
        ++repeated;
      }
      std::this_thread::sleep_for(10ms);
    }
  });
  NetService joiner(nettest::Config());
  Connect(joiner);
  ASSERT_EQ(List(joiner, 1, 5).size(), 1u);
  listed = true;
  // Its answers keep coming while the joiner looks at the list.
  for (const int seen = repeated; repeated < seen + 20;) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(List(joiner, 1, 1).size(), 1u);
  plat::NetSessionDesc d;
  d.instance = host.desc.instance;
  EXPECT_EQ(joiner.Open(d, plat::kNetOpenJoin), NetResult::Ok);
  EXPECT_EQ(joiner.HostPlayer(), host.id);
  stop = true;
  stranger.join();
  for (const int fd : {queries, sender, nowhere}) close(fd);
 }
}

// ENet hands a datagram over in pieces when it sends and whole when it
// receives: the check is the same either way, and no byte of it, nor the
// connection's id in its field, goes unchecked.
TEST(NetWire, TheCheckOfADatagramInPiecesIsTheCheckOfTheWhole) {
  for (std::size_t size : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 30u, 64u, 100u}) {
    std::vector<std::uint8_t> d(size);
    for (std::size_t i = 0; i < size; ++i) d[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const ENetBuffer whole{d.data(), d.size()};
    const std::uint32_t sum = plat::netwire::Checksum(&whole, 1);
    for (std::size_t a = 0; a <= size; ++a) {
      for (std::size_t b = a; b <= size; ++b) {
        const ENetBuffer pieces[3] = {{d.data(), a}, {d.data() + a, b - a}, {d.data() + b, size - b}};
        ASSERT_EQ(plat::netwire::Checksum(pieces, 3), sum) << size << " cut at " << a << " and " << b;
      }
    }
    for (std::size_t i = 0; i < size; ++i) {
      for (const std::uint8_t bit : {0x01, 0x80}) {
        d[i] ^= bit;
        EXPECT_NE(plat::netwire::Checksum(&whole, 1), sum) << size << " byte " << i;
        d[i] ^= bit;
      }
    }
  }
}

// A member of a session speaking the frames itself over this program's
// wire, in this process.
struct RawLink {
  ENetHost* h = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* peer = nullptr;
  RawLink() { plat::netwire::Secure(h); }
  ~RawLink() { enet_host_destroy(h); }
  // Connects to the host's port and joins; true once welcomed.
  bool Join(std::uint16_t port, const plat::NetGuid& instance) {
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer = plat::netwire::Connect(h, a, 2, 0);
    return peer && Wait(plat::netcore::kFrameWelcome, [&] {
             plat::netcore::Bytes j{plat::netcore::kFrameJoin};
             plat::netcore::PutU32(j, plat::netcore::kJoinMagic);
             plat::netcore::PutGuid(j, kApp);
             plat::netcore::PutGuid(j, instance);
             Send(0, j);
           });
  }
  bool Create(const char* name) {
    plat::netcore::Bytes c{plat::netcore::kFrameCreate};
    plat::netcore::PutName(c, Name(name));
    Send(0, c);
    return Wait(plat::netcore::kFrameCreated, [] {});
  }
  void Send(int channel, const plat::netcore::Bytes& b) {
    ENetPacket* p = enet_packet_create(b.data(), b.size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), p) < 0 && p->referenceCount == 0) enet_packet_destroy(p);
    enet_host_flush(h);
  }
  // Services the host until a frame of the kind came (onConnect runs at
  // the connection), within a scaled five seconds.
  template <typename OnConnect>
  bool Wait(std::uint8_t kind, OnConnect onConnect) {
    const double end = Seconds() + 5 * testsupport::Slowness();
    while (Seconds() < end) {
      ENetEvent ev;
      while (enet_host_service(h, &ev, 5) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) onConnect();
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        const bool found = ev.packet->dataLength > 0 && ev.packet->data[0] == kind;
        enet_packet_destroy(ev.packet);
        if (found) return true;
      }
    }
    return false;
  }
  void Service(int ms) {
    const double end = Seconds() + ms / 1000.0;
    while (Seconds() < end) {
      ENetEvent ev;
      while (enet_host_service(h, &ev, 1) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
  }
  bool Unacknowledged() const { return !enet_list_empty(&peer->sentReliableCommands); }
};

// While a member floods the wire beyond its share, the host drops what it
// sends unread: nothing of it is acknowledged until the flood is a second
// past.
TEST(NetService, AMemberFloodingTheWireGoesUnreadForASecond) {
  Host host("Ann");
  ASSERT_EQ(enet_initialize(), 0);
  RawLink zed;
  ASSERT_TRUE(zed.Join(host.service.HostPort(), host.desc.instance));
  ASSERT_TRUE(zed.Create("Zed"));
  // Twice the two seconds' burst of four times its bytes budget, at once.
  plat::netcore::Bytes junk(1200, 0x5a);
  for (int i = 0; i < 2 * 2 * 4 * 16384 / 1200 + 1; ++i) zed.Send(1, junk);
  zed.Service(100);
  // A ping: the host acknowledges whatever it reads.
  enet_peer_ping(zed.peer);
  enet_host_flush(zed.h);
  ASSERT_TRUE(zed.Unacknowledged());
  const double sent = Seconds();
  while (zed.Unacknowledged() && Seconds() - sent < 10 * testsupport::Slowness()) zed.Service(5);
  const double took = Seconds() - sent;
  EXPECT_FALSE(zed.Unacknowledged());
  EXPECT_GE(took, 0.5);
  EXPECT_LE(took, 1.5 + testsupport::Slowness());
}

// However many connect and join without ever bringing a player, a joiner
// finds room: the host keeps at most 16 of them.
TEST(NetService, MembersWithoutAPlayerLeaveRoomForAJoiner) {
  plat::NetConfig patient = nettest::Config();
  patient.joinTimeoutMs = 60000;  // none leaves on its own meanwhile
  Host host("Ann", patient);
  ASSERT_EQ(enet_initialize(), 0);
  std::vector<std::unique_ptr<RawLink>> idle;
  for (int i = 0; i < 32; ++i) {
    idle.push_back(std::make_unique<RawLink>());
    ASSERT_TRUE(idle.back()->Join(host.service.HostPort(), host.desc.instance)) << i;
  }
  plat::NetEvent e;
  NetService joiner(nettest::Config());
  Connect(joiner);
  ASSERT_EQ(List(joiner, 1, 5).size(), 1u);
  const double start = Seconds();
  plat::NetSessionDesc d;
  d.instance = host.desc.instance;
  ASSERT_EQ(joiner.Open(d, plat::kNetOpenJoin), NetResult::Ok);
  std::uint32_t me = 0;
  ASSERT_EQ(joiner.CreatePlayer(me, Name("Joe"), &e), NetResult::Ok);
  EXPECT_LT(Seconds() - start, 2 * testsupport::Slowness());
}

// 300 queries at once, each from a source heard for the first time, of
// one address of this machine, get a few dozen answers (the address's
// share); a lister asking meanwhile still lists the session.
TEST(NetService, AQueryFloodFromNewSourcesGetsFewAnswersAndAListerItsOwn) {
  Host host("Ann");
  const plat::netcore::Bytes query = plat::netcore::Query(kApp);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  to.sin_port = htons(nettest::Config().discoveryPort);
  std::vector<int> sources;
  for (int i = 0; i < 300; ++i) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.2");
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    sendto(fd, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    sources.push_back(fd);
  }
  NetService lister(nettest::Config());
  Connect(lister);
  EXPECT_EQ(List(lister, 1, 5).size(), 1u);
  // The host read the flood before the lister's queries: what it answered
  // has come.
  int answers = 0;
  for (const int fd : sources) {
    std::uint8_t buf[512];
    while (recv(fd, buf, sizeof buf, 0) > 0) ++answers;
    close(fd);
  }
  EXPECT_GT(answers, 0);
  EXPECT_LE(answers, 64);
}

// A CONNECT that never completes, with the right check (as a datagram
// outside any connection carries it), from a socket of its own.
struct HalfOpen {
  explicit HalfOpen(const char* address) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(address);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~HalfOpen() { close(fd); }
  void Send(std::uint16_t port, std::uint32_t connectId) {
    auto put16 = [](plat::netcore::Bytes& b, std::uint16_t v) {
      b.push_back(static_cast<std::uint8_t>(v >> 8));
      b.push_back(static_cast<std::uint8_t>(v));
    };
    auto put32 = [&](plat::netcore::Bytes& b, std::uint32_t v) {
      put16(b, static_cast<std::uint16_t>(v >> 16));
      put16(b, static_cast<std::uint16_t>(v));
    };
    plat::netcore::Bytes d;
    put16(d, int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME});
    put16(d, 1);
    put32(d, 0);  // the check's field
    d.push_back(int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
    d.push_back(0xFF);
    put16(d, 1);
    put16(d, 0);
    d.push_back(0xFF);
    d.push_back(0xFF);
    for (const std::uint32_t v : {1400u, 32768u, 2u, 0u, 0u, 5000u, 2u, 2u, connectId, 0u}) put32(d, v);
    const ENetBuffer whole{d.data(), d.size()};
    const std::uint32_t sum = plat::netwire::Checksum(&whole, 1);
    std::memcpy(d.data() + 4, &sum, 4);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    to.sin_port = htons(port);
    sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // True once the host answered (its VERIFY_CONNECT), within a scaled 5 s.
  bool Answered() const {
    const double end = Seconds() + 5 * testsupport::Slowness();
    std::uint8_t buf[1500];
    while (Seconds() < end) {
      if (recv(fd, buf, sizeof buf, 0) > 0) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  int fd;
};

// A session that filled after the joiner listed it refuses the joiner,
// and the joiner is told it was for want of room, not just refused.
TEST(NetService, AJoinToASessionThatFilledMeanwhileIsRefusedAsFull) {
  plat::NetEvent event;
  NetService host(nettest::Config());
  Connect(host);
  plat::NetSessionDesc desc;
  desc.application = kApp;
  desc.maxPlayers = 2;
  std::snprintf(desc.name, sizeof desc.name, "Ann&arena&0&15");
  ASSERT_EQ(host.Open(desc, plat::kNetOpenCreate), NetResult::Ok);
  std::uint32_t ann = 0;
  ASSERT_EQ(host.CreatePlayer(ann, Name("Ann"), &event), NetResult::Ok);
  NetService joiner(nettest::Config());
  Connect(joiner);
  ASSERT_EQ(List(joiner, 1, 5).size(), 1u);
  // Bob takes the last seat.
  plat::NetEvent bobEvent;
  NetService bob(nettest::Config());
  Connect(bob);
  ASSERT_EQ(List(bob, 1, 5).size(), 1u);
  plat::NetSessionDesc d;
  d.instance = desc.instance;
  ASSERT_EQ(bob.Open(d, plat::kNetOpenJoin), NetResult::Ok);
  std::uint32_t bobId = 0;
  ASSERT_EQ(bob.CreatePlayer(bobId, Name("Bob"), &bobEvent), NetResult::Ok);
  EXPECT_EQ(joiner.Open(d, plat::kNetOpenJoin), NetResult::Full);
}

// Seven players, the 16 members without a player the host keeps, and the
// eight connections begun and never completed it keeps, from four
// addresses: the eighth player still finds a peer of the host, at once.
TEST(NetService, TheEighthPlayerFindsRoomBesideTheMembersWithoutAPlayerAndTheHalfOpen) {
  plat::NetConfig patient = nettest::Config();
  patient.joinTimeoutMs = 120000;  // none leaves on its own meanwhile
  Host host("Ann", patient);
  ASSERT_EQ(enet_initialize(), 0);
  std::vector<std::unique_ptr<RawLink>> links;
  for (int i = 0; i < 6 + 16; ++i) {
    links.push_back(std::make_unique<RawLink>());
    ASSERT_TRUE(links.back()->Join(host.service.HostPort(), host.desc.instance)) << i;
    if (i < 6) {
      ASSERT_TRUE(links.back()->Create(("P" + std::to_string(i)).c_str())) << i;
    }
  }
  // They answer the host's pings while the rest goes on.
  std::atomic<bool> done{false};
  std::thread service([&] {
    while (!done)
      for (auto& l : links) l->Service(1);
  });
  std::vector<std::unique_ptr<HalfOpen>> halfOpen;
  for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    for (std::uint32_t id : {0x1000u, 0x2000u}) {
      halfOpen.push_back(std::make_unique<HalfOpen>(address));
      halfOpen.back()->Send(host.service.HostPort(), id + static_cast<std::uint32_t>(halfOpen.size()));
      ASSERT_TRUE(halfOpen.back()->Answered()) << address;
    }
  }
  plat::NetEvent e;
  NetService joiner(nettest::Config());
  Join(joiner, host, "Joe", e);  // its failures do not skip the end of the stranger below
  done = true;
  service.join();
}

// Datagrams with a member's address, port, peer id and session id but a
// wrong check, many times the member's share of the wire: a stranger's,
// they cost the member nothing of its share, and it stays.
TEST(NetService, DatagramsWithAWrongCheckAreNoMembersShare) {
  if (!nettest::PrivateNamespace()) GTEST_SKIP() << "a raw socket needs root and a namespace of its own";
  plat::NetConfig c = nettest::Config();
  c.relay = plat::NetRelayBudget{200, 1024, 200, 300};
  Host host("Ann", c);
  ASSERT_EQ(enet_initialize(), 0);
  RawLink zed;
  ASSERT_TRUE(zed.Join(host.service.HostPort(), host.desc.instance));
  ASSERT_TRUE(zed.Create("Zed"));
  const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
  ASSERT_GE(raw, 0);
  // As if from Zed's socket: 1000-byte datagrams, 1 MB a second for a
  // second (its share is 4 KB a second, a burst of 800 bytes).
  const std::uint16_t from = zed.h->address.port ? zed.h->address.port : [&] {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(zed.h->socket, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }();
  const std::uint16_t to = host.service.HostPort();
  std::uint8_t packet[28 + 1000] = {};
  packet[0] = 0x45;
  packet[2] = sizeof packet >> 8;
  packet[3] = sizeof packet & 0xFF;
  packet[8] = 64;
  packet[9] = IPPROTO_UDP;
  const in_addr_t loop = inet_addr("127.0.0.1");
  std::memcpy(packet + 12, &loop, 4);
  std::memcpy(packet + 16, &loop, 4);
  const std::uint8_t udp[8] = {static_cast<std::uint8_t>(from >> 8), static_cast<std::uint8_t>(from),
                               static_cast<std::uint8_t>(to >> 8),   static_cast<std::uint8_t>(to),
                               (8 + 1000) >> 8,                       (8 + 1000) & 0xFF, 0, 0};
  std::memcpy(packet + 20, udp, 8);
  const unsigned word = zed.peer->outgoingPeerID | (zed.peer->outgoingSessionID & 3u) << 12;
  packet[28] = static_cast<std::uint8_t>(word >> 8);
  packet[29] = static_cast<std::uint8_t>(word);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_addr.s_addr = loop;
  const double begin = Seconds();
  for (int i = 0; i < 1000; ++i) {
    while (Seconds() - begin < i / 1000.0) zed.Service(0);
    const std::uint32_t guess = 0x9e3779b9u * static_cast<std::uint32_t>(i + 1);
    std::memcpy(packet + 30, &guess, 4);
    sendto(raw, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&dst), sizeof dst);
  }
  close(raw);
  zed.Service(100);
  int players = 0;
  host.service.EnumPlayers([&](std::uint32_t, const plat::NetPlayerName*) {
    ++players;
    return true;
  });
  EXPECT_EQ(players, 2);
  // And what it sends is relayed.
  plat::netcore::Bytes hello{plat::netcore::kFrameData};
  plat::netcore::PutU32(hello, host.id);
  for (std::uint8_t b : {7, 7, 7, 7}) hello.push_back(b);
  zed.Send(0, hello);
  bool heard = false;
  for (const auto& r : Drain(host.service, host.id, 2, 3000)) heard = heard || (r.from != 0 && r.data.size() == 4);
  EXPECT_TRUE(heard);
}

// Client A -> host -> client B at 20% loss on every machine's receiving side.
TEST(NetService, GuaranteedMessagesArriveWholeAndInOrderAtTwentyPercentLoss) {
  // Every machine follows the process-wide loss, switched on once all have
  // joined.
  plat::NetConfig lossy = nettest::Config();
  lossy.lossPercent = -1;
  // A stream far above what a player sends: the host relays it whole.
  lossy.relay.messages = 0;
  lossy.relay.bytes = 0;
  Host host("Hub", lossy);
  plat::NetEvent ea, eb;
  NetService a(lossy), b(lossy);
  Join(a, host, "A", ea);
  Join(b, host, "B", eb);
  std::uint32_t aId = 0;
  a.EnumPlayers([&](std::uint32_t id, const plat::NetPlayerName* n) {
    if (n && std::strcmp(n->shortName, "A") == 0) aId = id;
    return true;
  });
  std::uint32_t bId = 0;
  b.EnumPlayers([&](std::uint32_t id, const plat::NetPlayerName* n) {
    if (n && std::strcmp(n->shortName, "B") == 0) bId = id;
    return true;
  });
  Drain(b, bId, 0, 200);  // the 3s of the others
  plat::NetSetIncomingLoss(20);
  struct Restore {
    ~Restore() { plat::NetSetIncomingLoss(0); }
  } restore;
  constexpr std::uint32_t kCount = 10000;
  std::uint32_t unreliable = 0;
  // B reads while A sends, as the receive thread does.
  std::uint32_t next = 0;
  std::int64_t lastUnreliable = -1;
  std::uint32_t unreliableSeen = 0;
  std::string fault;
  std::thread reader([&] {
    const double end = Seconds() + 90 * testsupport::Slowness();
    while (next < kCount && fault.empty() && Seconds() < end) {
      for (const auto& r : Drain(b, bId, 1, 100)) {
        std::uint32_t seq, check;
        if (r.from != aId || r.data.size() != 16) {
          fault = "type " + std::to_string(r.Type()) + " from " + std::to_string(r.from) + " after " +
                  std::to_string(next);
          break;
        }
        std::memcpy(&seq, r.data.data(), 4);
        std::memcpy(&check, r.data.data() + 4, 4);
        if (check != seq * 2654435761u) fault = "altered";
        if (r.data[8] == 0x5A) {
          if (static_cast<std::int64_t>(seq) <= lastUnreliable || seq % 4 != 0) fault = "unreliable doubled";
          lastUnreliable = seq;
          ++unreliableSeen;
          continue;
        }
        if (r.data[8] != 0xA5) fault = "altered";
        if (seq != next) fault = "guaranteed " + std::to_string(seq) + " in place of " + std::to_string(next);
        ++next;
      }
    }
  });
  for (std::uint32_t i = 0; i < kCount; ++i) {
    std::uint8_t m[16];
    std::memcpy(m, &i, 4);
    const std::uint32_t check = i * 2654435761u;
    std::memcpy(m + 4, &check, 4);
    std::memset(m + 8, 0xA5, 8);
    ASSERT_EQ(a.Send(aId, 0, plat::kNetSendGuaranteed, m, 16), NetResult::Ok);
    if (i % 4 == 0) {
      m[8] = 0x5A;
      a.Send(aId, 0, 0, m, 16);
      ++unreliable;
    }
    // 500 a second: what a peer may keep waiting behind a resend gap is
    // bounded (see NetService.cpp).
    if (i % 5 == 4) std::this_thread::sleep_for(10ms);
  }
  reader.join();
  EXPECT_EQ(fault, "");
  EXPECT_EQ(next, kCount);
  EXPECT_GT(unreliableSeen, 0u);
  EXPECT_LE(unreliableSeen, unreliable);
}

TEST(NetService, TheScoreSentBeforeCloseArrivesBeforeTheHostsDeparture) {
  auto host = std::make_unique<Host>("Ann");
  plat::NetEvent e;
  NetService c(nettest::Config());
  std::uint32_t me = 0;
  ASSERT_NO_FATAL_FAILURE(Join(c, *host, "Joe", e, &me));
  std::uint8_t score[296] = {};
  score[0] = 0xF0;  // 2800
  score[1] = 0x0A;
  ASSERT_EQ(host->service.Send(host->id, 0, plat::kNetSendGuaranteed, score, sizeof score), NetResult::Ok);
  const double start = Seconds();
  host->service.Close();
  EXPECT_LT(Seconds() - start, 0.5);  // Close does not wait for the delivery
  const auto got = Drain(c, me, 3, 5000);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Type(), 2800u);
  EXPECT_EQ(got[0].from, host->id);
  EXPECT_EQ(got[1].Type(), 5u);
  EXPECT_EQ(got[1].Id(), host->id);
  EXPECT_EQ(got[2].Type(), 49u);
}

TEST(NetService, APeerGoneWithoutAWordIsDroppedWithinFiveSeconds) {
  plat::NetConfig hearsGlobal = nettest::Config();
  hearsGlobal.lossPercent = -1;  // follows NetSetIncomingLoss
  Host host("Ann", hearsGlobal);
  plat::NetEvent e;
  NetService c(nettest::Config());
  std::uint32_t me = 0;
  ASSERT_NO_FATAL_FAILURE(Join(c, host, "Joe", e, &me));
  ASSERT_EQ(Drain(host.service, host.id, 1, 2000).size(), 1u);
  // From now on the host hears nothing at all from the client.
  plat::NetSetIncomingLoss(100);
  const double silent = Seconds();
  const auto got = Drain(host.service, host.id, 1, 9000);
  const double took = Seconds() - silent;
  plat::NetSetIncomingLoss(0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Type(), 5u);
  EXPECT_EQ(got[0].Id(), me);
  EXPECT_GE(took, 4.0);
  EXPECT_LE(took, 5 + 0.3 * testsupport::Slowness());
}

}  // namespace

namespace plat::headless {
bool HandleNetCommand(const std::vector<std::string>& words);
}

namespace {

TEST(HeadlessNetCommand, NetLossSetsTheShareOfDroppedDatagrams) {
  using plat::headless::HandleNetCommand;
  EXPECT_TRUE(HandleNetCommand({"net", "loss", "10"}));
  EXPECT_EQ(plat::NetIncomingLoss(), 10);
  EXPECT_TRUE(HandleNetCommand({"net", "loss", "250"}));
  EXPECT_EQ(plat::NetIncomingLoss(), 100);
  EXPECT_FALSE(HandleNetCommand({"net", "lag", "10"}));
  EXPECT_FALSE(HandleNetCommand({"sound", "fail", "open"}));
  plat::NetSetIncomingLoss(0);
}

}  // namespace
