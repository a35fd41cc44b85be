// The session service over ENet and UDP sockets. One service thread per
// service polls the sockets; every ENet call and every change of state
// happens under the service's lock, so that the program's threads may send
// directly (a send goes out at once, without waiting for the thread).
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "platform/Net.h"
#include "platform/Platform.h"
#include "platform/common/NetCore.h"
#include "platform/common/NetSource.h"
#include "platform/common/NetWire.h"

namespace plat {
namespace {

using netcore::Bytes;

constexpr std::uint32_t kAddressMagic = 0x31414356;  // "VCA1"
// Players (seven members and the host's own), at most kHostPlayerlessPeers
// connections without a player, at most kPendingPeers begun and not
// completed, and one to spare: a joiner always finds a peer.
constexpr std::size_t kHostPlayerlessPeers = 16;
constexpr std::size_t kPendingPeers = 8;
constexpr std::size_t kPendingPerAddress = 4;
constexpr std::size_t kHostPeers = (kNetMaxPlayers - 1) + kHostPlayerlessPeers + kPendingPeers + 1;
constexpr std::size_t kInboxLimit = 8192;
// Events handled under the lock at a time: a flood that keeps the socket
// full never holds the lock for long.
constexpr int kEventsPerPump = 256;
// ENet reads at most 256 datagrams a call, and a call that brings no event
// ends the pump's loop; while the socket still holds datagrams (a spray the
// intercept drops unread) the pump reads on, up to this many calls, so that
// the receive buffer never fills with what nobody reads.
constexpr int kReadsPerPump = 16;
constexpr int kQueriesPerPump = 1024;
// The least time between two reads of the discovery's sockets (see Run),
// and the receive buffer the host's asks for: a flood of 36,000 queries a
// second fills it no faster than the reads empty it.
constexpr std::uint32_t kDiscoveryReadMs = 4;
constexpr int kDiscoveryBuffer = 1 << 20;
constexpr std::size_t kEnetMaxPacket = 4096;
// What a peer may have waiting behind a lost guaranteed message. ENet
// refuses every later datagram of a peer at this limit, the resend of the
// lost one included, so a peer that sends faster than about 600 guaranteed
// messages a second through a resend gap of five seconds is dropped; the
// game sends about 30.
constexpr std::size_t kEnetMaxWaiting = 65536;
// Declared to the peers: keeps what one has in flight (ENet's window, 16 KB
// at this rate) well below that limit.
constexpr enet_uint32 kEnetBandwidth = 256 * 1024;

std::atomic<int> g_loss{0};
thread_local int t_loss = 0;
thread_local std::minstd_rand t_lossRandom{std::random_device{}()};

std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// What the intercept needs of the session hosted on this thread's pump: by
// peer number, what each sent on the wire since the last pump (its
// datagrams that carry the proof of its connection, those ENet refuses
// included) and whether it is over its budget (its datagrams are then
// dropped unread, though still counted); and the bounds of the
// connections begun and not completed.
struct HostScreen {
  std::vector<std::uint64_t> wire;
  std::vector<char> over;
  netwire::Doorway doorway{kPendingPerAddress, kPendingPeers};
};
thread_local HostScreen* t_screen = nullptr;
// What the interfaces of the service pumped on this thread say of sources.
thread_local const netsource::Sources* t_sources = nullptr;

bool OneMachine(std::uint32_t address) {
  static const netsource::Sources kFixed;
  return (t_sources ? *t_sources : kFixed).OneMachine(address);
}

// Every datagram passes here before ENet reads it.
int ENET_CALLBACK ScreenDatagram(ENetHost* h, ENetEvent*) {
  if (t_loss > 0 && static_cast<int>(t_lossRandom() % 100) < t_loss) return 1;
  // From no one machine (the socket's filter drops these before, but for
  // the moment before it is on): no answer, no state.
  if (!OneMachine(h->receivedAddress.host)) return 1;
  // Without the proof of a connection a datagram is a stranger's: ENet
  // never sees it.
  const netwire::Verdict v = netwire::Check(h);
  if (v.kind == netwire::Verdict::Stranger) return 1;
  HostScreen* s = t_screen;
  if (v.kind == netwire::Verdict::Connectionless) {
    // Only a session's host takes new connections.
    std::uint32_t connectId = 0, cookie = 0;
    if (!s || !netwire::IsConnect(h, connectId, cookie)) return 1;
    return s->doorway.Admit(h, connectId, cookie, NowMs()) ? 0 : 1;
  }
  const auto peer = static_cast<std::size_t>(v.peer);
  if (!s || peer >= s->wire.size()) return 0;
  // What a member over its budget sends is dropped before ENet reads it:
  // a flood costs the host no more than its reading.
  s->wire[peer] += h->receivedDataLength;
  return s->over[peer] ? 1 : 0;
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool EnetReady() {
  static const bool ready = enet_initialize() == 0;
  return ready;
}

NetGuid RandomGuid() {
  std::random_device rd;
  NetGuid g;
  for (auto& b : g.bytes) b = static_cast<std::uint8_t>(rd());
  return g;
}

// A socket that takes datagrams from one machine's address alone, from the
// first on (*filtered: the kernel took the filter).
int UdpSocket(std::uint16_t port, bool shared, const netsource::Sources& sources, bool* filtered,
              in_addr_t address = htonl(INADDR_ANY)) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  *filtered = sources.Attach(fd);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  if (shared) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A network of this machine's that broadcasts: its address, mask and
// broadcast address, in network order.
struct Link {
  in_addr_t address = 0, mask = 0, broadcast = 0;
  bool heard = false;  // a first contact came from it in the discovery's slot
};

// The networks of the interfaces that broadcast; what the slot under way
// heard of each of `before` stays.
std::vector<Link> Links(const std::vector<netsource::Interface>& interfaces, const std::vector<Link>& before) {
  std::vector<Link> out;
  for (const netsource::Interface& i : interfaces) {
    if (!i.broadcast || i.loopback) continue;
    Link l{i.address, i.mask, i.broadcast};
    for (const Link& b : before) l.heard = l.heard || (b.heard && b.broadcast == l.broadcast);
    out.push_back(l);
  }
  return out;
}

// Where a query goes: the loopback broadcast, which every socket of the
// shared port on this machine hears, and every interface's broadcast.
std::vector<in_addr_t> QueryTargets() {
  std::vector<in_addr_t> out{htonl(0x7FFFFFFF)};  // 127.255.255.255
  for (const netsource::Interface& i : netsource::Sources::Interfaces())
    if (i.up && i.broadcast && std::find(out.begin(), out.end(), i.broadcast) == out.end()) out.push_back(i.broadcast);
  return out;
}

// ENet pings a quiet peer this often, so a live peer acknowledges
// something at least as often.
constexpr enet_uint32 kPingMs = 500;

// The longest wait before a guaranteed message is sent again. ENet doubles
// the wait after every loss without end: at 20% loss each way one message
// in a few thousand is lost eight times running, and the doubled waits
// then stall its ordered channel for seconds, until ENet drops the peer or
// what waits behind the message reaches kEnetMaxWaiting.
constexpr enet_uint32 kMaxResendMs = 200;

void SetupPeer(ENetPeer* p, std::uint32_t silenceMs) {
  enet_peer_ping_interval(p, kPingMs);
  // Silence is judged by DropSilentPeers; ENet's own time-out is only the
  // last resort.
  enet_peer_timeout(p, ENET_PEER_TIMEOUT_LIMIT, 6 * silenceMs, 6 * silenceMs);
}

void CapResends(ENetList* list) {
  for (ENetListIterator i = enet_list_begin(list); i != enet_list_end(list); i = enet_list_next(i)) {
    auto* c = reinterpret_cast<ENetOutgoingCommand*>(i);
    if (c->roundTripTimeout > kMaxResendMs) c->roundTripTimeout = kMaxResendMs;
  }
}

// True when the kernel took the sources' filter on its socket.
bool SetupHost(ENetHost* h, const netsource::Sources& sources) {
  h->maximumPacketSize = kEnetMaxPacket;
  h->maximumWaitingData = kEnetMaxWaiting;
  h->intercept = ScreenDatagram;
  netwire::Secure(h);
  return sources.Attach(h->socket);
}

}  // namespace

void NetSetIncomingLoss(int percent) { g_loss = std::clamp(percent, 0, 100); }
int NetIncomingLoss() { return g_loss; }

NetResult NetCreateCompoundAddress(const NetGuid& provider, const char* host, void* buffer, std::uint32_t& size) {
  if (!host) host = "";
  const std::size_t len = strnlen(host, 255);
  Bytes b;
  netcore::PutU32(b, kAddressMagic);
  netcore::PutGuid(b, provider);
  netcore::PutU8(b, static_cast<std::uint8_t>(len));
  b.insert(b.end(), host, host + len);
  netcore::PutU8(b, 0);
  if (!buffer || size < b.size()) {
    size = static_cast<std::uint32_t>(b.size());
    return NetResult::BufferTooSmall;
  }
  std::memcpy(buffer, b.data(), b.size());
  size = static_cast<std::uint32_t>(b.size());
  return NetResult::Ok;
}

struct NetService::Impl final : netcore::Output, NetPump, std::enable_shared_from_this<NetService::Impl> {
  enum class Mode { None, Hosting, Joining, Joined };
  struct Message {
    std::uint32_t from;
    Bytes data;
  };
  struct Heard {
    NetSessionDesc desc;
    in_addr_t address;
    std::uint16_t port;
    std::uint32_t lastMs;
    std::uint32_t cookie;  // the host's for this machine's address, for the join
    std::uint32_t proof;   // the host's for the query socket, for the next queries
  };
  struct Linger {
    ENetHost* host;
    std::uint32_t deadline;
  };

  NetConfig config;
  mutable std::mutex lock;
  // The program's calls that wait for the lock: the pump lets them in
  // before it takes the lock again (see CallLock).
  mutable std::atomic<int> callers{0};
  std::condition_variable changed;
  bool stop = false;
  NetEvent wake;
  std::thread thread;

  bool connectionReady = false;
  Mode mode = Mode::None;
  ENetHost* enet = nullptr;
  ENetPeer* server = nullptr;
  int discoverySocket = -1;
  NetSessionDesc desc;
  std::unique_ptr<netcore::HostCore> host;
  std::unique_ptr<netcore::MemberCore> member;
  NetEvent* event = nullptr;
  bool signal = false;
  std::deque<Message> inbox;
  std::vector<Linger> lingering;
  HostScreen screen;  // the hosted session's, for the intercept
  netwire::AnswerBudget answers;  // the hosted session's discovery answers
  std::vector<netwire::AnswerBudget::Source> picks;

  // What the interfaces say of sources, and the networks a lister of the
  // hosted session may ask from: read as the first socket opens, again
  // whenever their addresses change.
  netsource::Sources sources;
  std::vector<Link> links;
  std::unique_ptr<netsource::Watch> sourceWatch;
  bool unfilteredNoted = false;

  int querySocket = -1;
  int listSocket = -1;  // hears the hosts' announcements
  std::uint32_t discoveryRead = 0;  // when the discovery's sockets were last read
  std::uint32_t lastQuery = 0;
  bool queried = false;
  std::vector<Heard> heard;

  explicit Impl(const NetConfig& c) : config(c) {}

  // The program's calls (a send of the main thread above all) never wait
  // behind what arrives: the pump handles a bounded batch of events under
  // the lock, stops early when a call waits, and takes the lock again only
  // once no call waits.
  std::unique_lock<std::mutex> CallLock() const {
    callers.fetch_add(1, std::memory_order_acq_rel);
    std::unique_lock<std::mutex> g(lock);
    callers.fetch_sub(1, std::memory_order_acq_rel);
    return g;
  }
  std::unique_lock<std::mutex> PumpLock() const {
    while (callers.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    return std::unique_lock<std::mutex>(lock);
  }
  bool CallWaiting() const { return callers.load(std::memory_order_acquire) > 0; }

  // --- what the state machines ask for (called under the lock) ---------
  void SendFrame(int peer, int channel, const Bytes& frame) override {
    if (!enet) return;
    ENetPeer* p = nullptr;
    if (peer < 0) p = server;
    else if (static_cast<std::size_t>(peer) < enet->peerCount) p = &enet->peers[peer];
    if (!p) return;
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(),
                                            channel == netcore::kChannelOrdered ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    if (enet_peer_send(p, static_cast<enet_uint8>(channel), packet) < 0 && packet->referenceCount == 0)
      enet_packet_destroy(packet);
  }
  void DropPeer(int peer) override {
    if (enet && peer >= 0 && static_cast<std::size_t>(peer) < enet->peerCount)
      enet_peer_disconnect_later(&enet->peers[peer], 0);
  }
  void DropPeerNow(int peer) override {
    if (enet && peer >= 0 && static_cast<std::size_t>(peer) < enet->peerCount) enet_peer_reset(&enet->peers[peer]);
  }
  void Notice(const char* line) override {
    if (config.log) config.log(line);
    Trace("net service: %s", line);
  }
  // A guaranteed message is never dropped here, however far behind the
  // local player falls: what reaches the inbox is what the host relays,
  // held to each member's budget. Only messages sent without a guarantee
  // are dropped beyond kInboxLimit waiting.
  void Deliver(std::uint32_t from, const std::uint8_t* data, std::size_t size) override {
    inbox.push_back(Message{from, Bytes(data, data + size)});
    signal = true;
  }
  void DeliverUnreliable(std::uint32_t from, const std::uint8_t* data, std::size_t size) override {
    if (inbox.size() >= kInboxLimit) return;
    Deliver(from, data, size);
  }
  // Called under the lock: once the service lets go of the event (at Close
  // or when the player goes), its owner may destroy it.
  void Signal() {
    if (!signal || !event) return;
    signal = false;
    event->Set();
  }

  // --- the waiting thread's share (NetPump) ------------------------------
  int PumpHandle() override {
    const auto g = PumpLock();
    return enet && event ? enet->socket : -1;
  }
  void PumpNow() override {
    {
      const auto g = PumpLock();
      Pump(false);
      Signal();
    }
    changed.notify_all();
  }
  void SetEvent(NetEvent* e) {
    if (event && event != e) event->DetachPump(this);
    event = e;
    signal = false;
    if (!e) return;
    e->AttachPump(std::weak_ptr<NetPump>(weak_from_this()));
    if (!inbox.empty()) e->Set();  // what came before the player was told
  }

  std::uint32_t LocalPlayer() const {
    if (mode == Mode::Hosting && host) return host->LocalPlayer();
    if (mode == Mode::Joined && member) return member->LocalPlayer();
    return 0;
  }
  const std::vector<netcore::RosterEntry>* Roster() const {
    if (mode == Mode::Hosting && host) return &host->Roster();
    if (mode == Mode::Joined && member) return &member->Roster();
    return nullptr;
  }

  void Flush() {
    if (enet) enet_host_flush(enet);
  }

  // Leaves the session: what is queued still goes out, in the background.
  void CloseLocked() {
    if (discoverySocket >= 0) close(discoverySocket);
    discoverySocket = -1;
    if (enet) {
      for (std::size_t i = 0; i < enet->peerCount; ++i) {
        ENetPeer* p = &enet->peers[i];
        if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_later(p, 0);
      }
      enet_host_flush(enet);
      lingering.push_back(Linger{enet, NowMs() + config.closeLingerMs});
    }
    enet = nullptr;
    server = nullptr;
    screen = HostScreen{};
    answers = netwire::AnswerBudget{};
    host.reset();
    member.reset();
    inbox.clear();
    SetEvent(nullptr);
    mode = Mode::None;
    wake.Set();
  }

  // --- the service thread -----------------------------------------------
  void HandleHostEvent(const ENetEvent& ev) {
    const int peer = static_cast<int>(ev.peer - enet->peers);
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        SetupPeer(ev.peer, config.silenceMs);
        host->OnConnect(peer, NowMs());
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        host->OnFrame(peer, ev.channelID, ev.packet->data, ev.packet->dataLength, NowMs());
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        host->OnDisconnect(peer);
        break;
      default:
        break;
    }
  }

  void HandleMemberEvent(const ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (ev.peer == server) member->OnConnected();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (ev.peer == server) member->OnFrame(ev.channelID, ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (ev.peer == server) member->OnDisconnect();
        break;
      default:
        break;
    }
  }

  // A peer that has acknowledged nothing for the silence time is gone (ENet
  // itself notices only at its next resend, up to a second later).
  void DropSilentPeers() {
    const enet_uint32 now = enet_time_get();
    for (std::size_t i = 0; i < enet->peerCount; ++i) {
      ENetPeer* p = &enet->peers[i];
      if (p->state != ENET_PEER_STATE_CONNECTED || p->lastReceiveTime == 0) continue;
      const auto quiet = static_cast<std::int32_t>(now - p->lastReceiveTime);
      if (quiet < static_cast<std::int32_t>(config.silenceMs)) continue;
      Forget(p);
    }
  }

  // Ends a peer at once, as its disconnection would (one begun and not
  // completed ends without a word).
  void Forget(ENetPeer* p) {
    const bool begun = netwire::Pending(*p);
    enet_peer_reset(p);
    if (begun) return;
    if (mode == Mode::Hosting) host->OnDisconnect(static_cast<int>(p - enet->peers));
    else if (p == server && member) member->OnDisconnect();
  }

  // Without the filter the rule still holds where an address is read; only
  // a loopback source from another interface is then left to the kernel,
  // which drops it unless route_localnet is on.
  void Filtered(bool ok) {
    if (ok || unfilteredNoted) return;
    unfilteredNoted = true;
    Notice("the kernel took no filter of sources: loopback sources by other interfaces rely on route_localnet");
  }
  void ReadInterfaces() {
    const std::vector<netsource::Interface> interfaces = netsource::Sources::Interfaces();
    sources = netsource::Sources(interfaces);
    links = Links(interfaces, links);
  }
  void KnowSources() {
    if (sourceWatch) return;
    // Watched first: no change between the reading and the watch is missed.
    sourceWatch = std::make_unique<netsource::Watch>();
    ReadInterfaces();
  }
  // The interfaces' addresses changed: the rules and the networks are read
  // again, the rules put on every socket, and a peer whose address is one
  // machine's no more is sent nothing more.
  void FollowSources() {
    if (!sourceWatch || !sourceWatch->Changed(NowMs())) return;
    ReadInterfaces();
    for (const int fd : {discoverySocket, querySocket, listSocket, enet ? enet->socket : -1})
      if (fd >= 0) Filtered(sources.Attach(fd));
    for (const Linger& l : lingering) sources.Attach(l.host->socket);
    for (std::size_t i = 0; enet && i < enet->peerCount; ++i) {
      ENetPeer* p = &enet->peers[i];
      if (p->state != ENET_PEER_STATE_DISCONNECTED && !sources.OneMachine(p->address.host)) Forget(p);
    }
  }

  // The session's answer to a query's source, with the source's cookie
  // and proof; without them (to: a network's broadcast), its announcement.
  void SendAnswer(const sockaddr_in& to, bool proofs, std::uint32_t now) {
    netcore::Answer a;
    if (proofs) {
      a.cookie = screen.doorway.Cookie(to.sin_addr.s_addr, now);
      a.proof = answers.Proof(to.sin_addr.s_addr, to.sin_port, now);
    }
    a.application = desc.application;
    a.instance = desc.instance;
    a.port = enet ? enet->address.port : 0;
    a.maxPlayers = host->MaxPlayers();
    a.currentPlayers = host->PlayerCount();
    std::memcpy(a.name, desc.name, sizeof a.name);
    a.name[kNetMaxSessionName] = 0;
    const Bytes out = netcore::MakeAnswer(a);
    // An answer goes to one machine's address only; the announcement is
    // this host's own broadcast.
    if (!proofs || sources.OneMachine(to.sin_addr.s_addr))
      sendto(discoverySocket, out.data(), out.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

  Link* LinkOf(in_addr_t address) {
    for (Link& l : links)
      if ((address & l.mask) == (l.address & l.mask)) return &l;
    return nullptr;
  }

  // At a slot's end: the first contacts drawn are answered, and when some
  // went unanswered the session is announced on the networks they came
  // from.
  void EndAnswerSlot(std::uint32_t now) {
    bool announce = false;
    if (!answers.EndSlot(now, picks, announce)) return;
    for (const auto& p : picks) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = p.address;
      to.sin_port = p.port;
      SendAnswer(to, true, now);
    }
    for (Link& l : links) {
      if (announce && l.heard) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = l.broadcast;
        to.sin_port = htons(NetListPort(config.discoveryPort));
        SendAnswer(to, false, now);
      }
      l.heard = false;
    }
  }

  void ReadDiscovery() {
    // A session answers once its host's player exists.
    if (!host || !host->LocalPlayer()) {
      std::uint8_t drop[1];
      for (int i = 0; i < kQueriesPerPump && recv(discoverySocket, drop, sizeof drop, 0) >= 0; ++i) {
      }
      return;
    }
    std::uint32_t now = NowMs();
    EndAnswerSlot(now);
    std::uint8_t buf[512];
    // A flood of queries is read a bounded batch at a time.
    for (int i = 0; i < kQueriesPerPump && !CallWaiting(); ++i) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(discoverySocket, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) break;
      if (!sources.OneMachine(from.sin_addr.s_addr)) continue;
      NetGuid app;
      netcore::Proofs proofs;
      if (!netcore::ParseQuery(buf, static_cast<std::size_t>(n), app, proofs) || app != desc.application) continue;
      // A lister asks by broadcast, on its networks and on its own
      // machine's loopback: a query from outside every network of this
      // machine's is no lister's.
      const bool local = netsource::Loopback(from.sin_addr.s_addr);
      Link* const link = local ? nullptr : LinkOf(from.sin_addr.s_addr);
      if (!local && !link) continue;
      now = NowMs();
      switch (answers.Judge(from.sin_addr.s_addr, from.sin_port, proofs.proof, proofs.count, local, now)) {
        case netwire::AnswerBudget::Verdict::Answer:
          SendAnswer(from, true, now);
          break;
        case netwire::AnswerBudget::Verdict::FirstContact:
          if (link) link->heard = true;
          break;
        case netwire::AnswerBudget::Verdict::Drop:
          break;
      }
    }
    EndAnswerSlot(NowMs());
  }

  void ReadAnswers(int fd) {
    std::uint8_t buf[512];
    // Anyone may send here: a bounded batch at a time.
    for (int i = 0; i < kQueriesPerPump; ++i) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return;
      if (!sources.OneMachine(from.sin_addr.s_addr)) continue;
      netcore::Answer a;
      if (!netcore::ParseAnswer(buf, static_cast<std::size_t>(n), a)) continue;
      auto it = std::find_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.desc.instance == a.instance; });
      const std::uint32_t now = NowMs();
      // A session's answer comes from its host: while the first address
      // heard for it still answers, the same instance from anywhere else
      // is someone repeating it.
      const bool same = it != heard.end() && it->address == from.sin_addr.s_addr && it->port == a.port;
      if (it != heard.end() && !same && now - it->lastMs <= config.sessionTtlMs) continue;
      if (it == heard.end()) {
        if (heard.size() >= 64) continue;
        heard.push_back(Heard{});
        it = heard.end() - 1;
      }
      it->desc = NetSessionDesc{};
      it->desc.instance = a.instance;
      it->desc.application = a.application;
      it->desc.maxPlayers = a.maxPlayers;
      it->desc.currentPlayers = a.currentPlayers;
      std::memcpy(it->desc.name, a.name, sizeof it->desc.name);
      // The joiner connects to where the answer came from.
      it->address = from.sin_addr.s_addr;
      it->port = a.port;
      it->lastMs = now;
      // An announcement carries neither cookie nor proof: what the host
      // gave this list before stays.
      if (!same || a.cookie) it->cookie = a.cookie;
      if (!same || a.proof) it->proof = a.proof;
    }
  }

  // Takes in what arrived, at most kEventsPerPump events; the housekeeping
  // (silent peers, resend waits, discovery, closing sessions) only when
  // asked, by the service thread.
  void Pump(bool housekeeping = true) {
    t_loss = config.lossPercent >= 0 ? config.lossPercent : NetIncomingLoss();
    if (housekeeping) FollowSources();
    struct Rules {
      explicit Rules(const netsource::Sources* s) { t_sources = s; }
      ~Rules() { t_sources = nullptr; }
    } rules(&sources);
    if (enet) {
      ENetEvent ev;
      int events = 0;
      const bool hosting = mode == Mode::Hosting;
      if (hosting) {
        screen.wire.resize(enet->peerCount);
        screen.over.resize(enet->peerCount);
        t_screen = &screen;
      }
      // A host may be closed by what an event causes; look again each time.
      for (int reads = 0; enet && events < kEventsPerPump && !CallWaiting();) {
        const int r = enet_host_service(enet, &ev, 0);
        if (r > 0) {
          ++events;
          if (mode == Mode::Hosting) HandleHostEvent(ev);
          else HandleMemberEvent(ev);
          continue;
        }
        // -1: a send failed (to an address no route leads to, say) and ENet
        // read nothing in that call; 0: nothing more came, or 256 datagrams
        // did.
        if (++reads >= kReadsPerPump || (r == 0 && !Readable(enet->socket))) break;
      }
      t_screen = nullptr;
      // What a member sent on the wire counts against its budget too: a
      // flood that ENet refuses never reaches the host's frames.
      const std::uint32_t now = NowMs();
      for (std::size_t i = 0; hosting && i < screen.wire.size(); ++i) {
        if (host && screen.wire[i]) host->OnWire(static_cast<int>(i), screen.wire[i], now);
        screen.wire[i] = 0;
        screen.over[i] = host && host->Over(static_cast<int>(i), now) ? 1 : 0;
      }
      if (enet && housekeeping) {
        DropSilentPeers();
        for (std::size_t i = 0; i < enet->peerCount; ++i) {
          ENetPeer* p = &enet->peers[i];
          if (p->state == ENET_PEER_STATE_DISCONNECTED) continue;
          CapResends(&p->sentReliableCommands);
          CapResends(&p->outgoingCommands);
        }
      }
      if (host && housekeeping) {
        host->Tick(NowMs(), config.joinTimeoutMs);
        if (enet) screen.doorway.Expire(enet, NowMs(), config.joinTimeoutMs);
      }
      Flush();
    }
    if (!housekeeping) return;
    discoveryRead = NowMs();
    if (discoverySocket >= 0) ReadDiscovery();
    for (const int fd : {querySocket, listSocket})
      if (fd >= 0) ReadAnswers(fd);
    const std::uint32_t now = NowMs();
    for (std::size_t i = 0; i < lingering.size();) {
      ENetHost* h = lingering[i].host;
      ENetEvent ev;
      while (enet_host_service(h, &ev, 0) > 0)
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (h->connectedPeers == 0 || static_cast<std::int32_t>(now - lingering[i].deadline) >= 0) {
        enet_host_destroy(h);
        lingering.erase(lingering.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

  void Run() {
    std::vector<pollfd> fds;
    for (;;) {
      int timeout;
      {
        const auto g = PumpLock();
        if (stop && lingering.empty()) break;
        fds.clear();
        fds.push_back({wake.Handle(), POLLIN, 0});
        // While a thread waits on the local player's event, it takes in
        // what arrives; this thread keeps to the timers.
        if (enet && !event) fds.push_back({enet->socket, POLLIN, 0});
        for (const auto& l : lingering) fds.push_back({l.host->socket, POLLIN, 0});
        // ENet wants to be serviced for its resends and pings.
        timeout = (enet || !lingering.empty()) ? 5 : 100;
        // The discovery's sockets wake the thread at once, but no sooner
        // than kDiscoveryReadMs after their last read: a flood of queries
        // or answers is read in batches, not a wake-up a datagram.
        const std::uint32_t since = NowMs() - discoveryRead;
        const bool due = since >= kDiscoveryReadMs;
        for (const int fd : {discoverySocket, querySocket, listSocket}) {
          if (fd < 0) continue;
          if (due) fds.push_back({fd, POLLIN, 0});
          else timeout = std::min(timeout, static_cast<int>(kDiscoveryReadMs - since));
        }
      }
      poll(fds.data(), fds.size(), timeout);
      if (fds[0].revents & POLLIN) {
        std::uint64_t v;
        [[maybe_unused]] const ssize_t n = read(wake.Handle(), &v, sizeof v);
      }
      {
        const auto g = PumpLock();
        Pump();
        Signal();
      }
      changed.notify_all();
    }
  }

  // Waits under the lock until done() or the deadline; false on time-out.
  template <typename Done>
  bool WaitFor(std::unique_lock<std::mutex>& g, std::uint32_t ms, Done done) {
    return changed.wait_for(g, std::chrono::milliseconds(ms), done);
  }
};

NetService::NetService(const NetConfig& config) : impl_(std::make_shared<Impl>(config)) {
  if (!EnetReady() || !impl_->wake.Valid()) return;
  Impl* impl = impl_.get();
  impl_->thread = std::thread([impl] { impl->Run(); });
}

NetService::~NetService() {
  {
    const auto g = impl_->CallLock();
    impl_->CloseLocked();
    impl_->stop = true;
    impl_->wake.Set();
  }
  if (impl_->thread.joinable()) impl_->thread.join();
  // A waiting thread may still hold the state for a moment: leave it empty.
  const auto g = impl_->CallLock();
  for (const auto& l : impl_->lingering) enet_host_destroy(l.host);
  impl_->lingering.clear();
  for (int* fd : {&impl_->querySocket, &impl_->listSocket}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void NetService::EnumConnections(
    const std::function<bool(const NetGuid& provider, const void* data, std::uint32_t size)>& each) const {
  for (const NetGuid* p : {&kNetProviderTcpIp, &kNetProviderIpx}) {
    std::uint8_t data[64];
    std::uint32_t size = sizeof data;
    if (NetCreateCompoundAddress(*p, "", data, size) != NetResult::Ok) continue;
    if (!each(*p, data, size)) return;
  }
}

NetResult NetService::InitializeConnection(const void* data, std::uint32_t size) {
  const auto* b = static_cast<const std::uint8_t*>(data);
  if (!b || size < 22 || netcore::GetU32(b) != kAddressMagic) return NetResult::InvalidParams;
  const std::size_t len = b[20];
  if (size != 22 + len || b[21 + len] != 0) return NetResult::InvalidParams;
  NetGuid provider;
  std::memcpy(provider.bytes, b + 4, 16);
  if (provider == kNetProviderIpx) return NetResult::Unsupported;
  if (provider != kNetProviderTcpIp) return NetResult::InvalidParams;
  if (!impl_->thread.joinable()) return NetResult::NoConnection;
  const auto g = impl_->CallLock();
  impl_->connectionReady = true;
  return NetResult::Ok;
}

NetResult NetService::EnumSessions(const NetGuid& application,
                                   const std::function<bool(const NetSessionDesc&)>& each) {
  std::vector<NetSessionDesc> seen;
  {
    const auto g = impl_->CallLock();
    if (!impl_->connectionReady) return NetResult::NoConnection;
    if (impl_->querySocket < 0) {
      impl_->KnowSources();
      bool filtered = false;
      impl_->querySocket = UdpSocket(0, false, impl_->sources, &filtered, impl_->config.bindAddress);
      if (impl_->querySocket < 0) return NetResult::NoConnection;
      impl_->Filtered(filtered);
      // Shared, as every list of this machine hears the announcements;
      // without it, the list hears its answers alone.
      impl_->listSocket = UdpSocket(NetListPort(impl_->config.discoveryPort), true, impl_->sources, &filtered);
      if (impl_->listSocket >= 0) impl_->Filtered(filtered);
      impl_->wake.Set();
    }
    const std::uint32_t now = NowMs();
    auto& heard = impl_->heard;
    heard.erase(std::remove_if(heard.begin(), heard.end(),
                               [&](const Impl::Heard& h) { return now - h.lastMs > impl_->config.sessionTtlMs; }),
                heard.end());
    if (!impl_->queried || now - impl_->lastQuery >= impl_->config.queryIntervalMs) {
      impl_->queried = true;
      impl_->lastQuery = now;
      // Every proof the hosts gave this list, so that each host knows it
      // for a lister.
      netcore::Proofs proofs;
      for (const auto& h : heard)
        if (h.proof && proofs.count < netcore::kQueryProofs) proofs.proof[proofs.count++] = h.proof;
      const Bytes q = netcore::Query(application, proofs);
      for (const in_addr_t target : QueryTargets()) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = target;
        to.sin_port = htons(impl_->config.discoveryPort);
        sendto(impl_->querySocket, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      }
    }
    for (const auto& h : heard)
      if (h.desc.application == application && h.desc.currentPlayers < h.desc.maxPlayers) seen.push_back(h.desc);
  }
  for (const auto& d : seen)
    if (!each(d)) break;
  return NetResult::Ok;
}

NetResult NetService::Open(NetSessionDesc& desc, std::uint32_t flags) {
  Impl& s = *impl_;
  auto g = s.CallLock();
  if (!s.connectionReady) return NetResult::NoConnection;
  if (s.mode != Impl::Mode::None) return NetResult::InvalidParams;
  s.KnowSources();
  if (flags == kNetOpenCreate) {
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetHost* h = enet_host_create(&any, kHostPeers, 2, kEnetBandwidth, kEnetBandwidth);
    if (!h) return NetResult::NoConnection;
    const bool enetFiltered = SetupHost(h, s.sources);
    bool filtered = false;
    const int disc = UdpSocket(s.config.discoveryPort, true, s.sources, &filtered);
    if (disc < 0) {
      enet_host_destroy(h);
      return NetResult::NoConnection;
    }
    s.Filtered(enetFiltered && filtered);
    // As much as the system allows, up to kDiscoveryBuffer.
    setsockopt(disc, SOL_SOCKET, SO_RCVBUF, &kDiscoveryBuffer, sizeof kDiscoveryBuffer);
    desc.instance = RandomGuid();
    desc.maxPlayers = std::clamp<std::uint32_t>(desc.maxPlayers ? desc.maxPlayers : kNetMaxPlayers, 1, kNetMaxPlayers);
    desc.currentPlayers = 0;
    desc.name[kNetMaxSessionName] = 0;
    std::uint32_t first = 0;
    while (first == 0 || first > 0x7FFFFFFF) first = std::random_device{}() & 0x7FFFFFFF;
    s.enet = h;
    s.discoverySocket = disc;
    s.desc = desc;
    s.host = std::make_unique<netcore::HostCore>(s, desc.application, desc.instance, desc.maxPlayers, first);
    s.host->SetBudget(s.config.relay);
    s.host->SetPlayerlessLimit(kHostPlayerlessPeers);
    s.mode = Impl::Mode::Hosting;
    s.wake.Set();
    return NetResult::Ok;
  }
  if (flags != kNetOpenJoin) return NetResult::InvalidParams;
  const auto it = std::find_if(s.heard.begin(), s.heard.end(),
                               [&](const Impl::Heard& h) { return h.desc.instance == desc.instance; });
  if (it == s.heard.end()) return NetResult::NoSession;
  const Impl::Heard target = *it;
  // Heard from one machine's address, which it may be no more.
  if (!s.sources.OneMachine(target.address)) return NetResult::NoSession;
  ENetAddress local{s.config.bindAddress, 0};
  ENetHost* h = enet_host_create(s.config.bindAddress ? &local : nullptr, 1, 2, kEnetBandwidth, kEnetBandwidth);
  if (!h) return NetResult::NoConnection;
  s.Filtered(SetupHost(h, s.sources));
  ENetAddress address;
  address.host = target.address;
  address.port = target.port;
  ENetPeer* peer = netwire::Connect(h, address, 2, target.cookie);
  if (!peer) {
    enet_host_destroy(h);
    return NetResult::NoConnection;
  }
  SetupPeer(peer, s.config.silenceMs);
  s.enet = h;
  s.server = peer;
  s.member = std::make_unique<netcore::MemberCore>(s, target.desc.application, target.desc.instance);
  s.mode = Impl::Mode::Joining;
  s.wake.Set();
  const bool done = s.WaitFor(g, s.config.joinTimeoutMs, [&] {
    return !s.member || (s.member->GetState() != netcore::MemberCore::State::Connecting &&
                         s.member->GetState() != netcore::MemberCore::State::WaitingRoster);
  });
  if (!done || !s.member || s.member->GetState() != netcore::MemberCore::State::Joined) {
    const bool refused = done && s.member;
    const bool full = refused && s.member->Refusal() == netcore::kRefuseFull;
    if (s.member) {
      enet_peer_reset(peer);
      enet_host_destroy(h);
      s.enet = nullptr;
      s.server = nullptr;
      s.member.reset();
      s.mode = Impl::Mode::None;
    }
    return full ? NetResult::Full : refused ? NetResult::Refused : NetResult::TimedOut;
  }
  s.mode = Impl::Mode::Joined;
  s.desc = target.desc;
  s.desc.maxPlayers = s.member->MaxPlayers();
  s.desc.currentPlayers = static_cast<std::uint32_t>(s.member->Roster().size());
  desc = s.desc;
  return NetResult::Ok;
}

NetResult NetService::Close() {
  const auto g = impl_->CallLock();
  if (impl_->mode == Impl::Mode::None) return NetResult::NoSession;
  impl_->CloseLocked();
  return NetResult::Ok;
}

NetResult NetService::CreatePlayer(std::uint32_t& id, const NetPlayerName& name, NetEvent* event) {
  Impl& s = *impl_;
  auto g = s.CallLock();
  id = 0;
  if (s.mode == Impl::Mode::Hosting) {
    const NetResult r = s.host->CreateLocal(name, id);
    if (r == NetResult::Ok) s.SetEvent(event);
    s.Flush();
    return r;
  }
  if (s.mode != Impl::Mode::Joined) return NetResult::NoSession;
  const NetResult r = s.member->RequestCreate(name);
  if (r != NetResult::Ok) return r;
  s.Flush();
  s.WaitFor(g, s.config.joinTimeoutMs, [&] { return !s.member || !s.member->CreatePending(); });
  if (!s.member) return NetResult::NoSession;
  if (s.member->CreatePending()) return NetResult::TimedOut;
  id = s.member->LocalPlayer();
  if (!id) return NetResult::Refused;
  s.SetEvent(event);
  return NetResult::Ok;
}

NetResult NetService::DestroyPlayer(std::uint32_t id) {
  Impl& s = *impl_;
  const auto g = s.CallLock();
  if (id == 0) return NetResult::InvalidPlayer;
  NetResult r = NetResult::NoSession;
  if (s.mode == Impl::Mode::Hosting) {
    r = s.host->Kick(id);
  } else if (s.mode == Impl::Mode::Joined) {
    r = id == s.member->LocalPlayer() ? s.member->DestroyLocal() : NetResult::InvalidPlayer;
  }
  if (r == NetResult::Ok && s.LocalPlayer() == 0) {
    s.inbox.clear();
    s.SetEvent(nullptr);
  }
  s.Flush();
  return r;
}

NetResult NetService::EnumPlayers(const std::function<bool(std::uint32_t, const NetPlayerName*)>& each) const {
  std::vector<netcore::RosterEntry> roster;
  {
    const auto g = impl_->CallLock();
    const auto* r = impl_->Roster();
    if (!r) return NetResult::NoSession;
    roster = *r;
  }
  for (const auto& e : roster)
    if (!each(e.id, e.named ? &e.name : nullptr)) break;
  return NetResult::Ok;
}

NetResult NetService::GetPlayerName(std::uint32_t id, NetPlayerName& name) const {
  const auto g = impl_->CallLock();
  const auto* r = impl_->Roster();
  if (!r) return NetResult::NoSession;
  for (const auto& e : *r) {
    if (e.id != id) continue;
    if (!e.named) return NetResult::InvalidPlayer;
    name = e.name;
    return NetResult::Ok;
  }
  return NetResult::InvalidPlayer;
}

std::uint32_t NetService::HostPlayer() const {
  const auto g = impl_->CallLock();
  if (impl_->mode == Impl::Mode::Hosting) return impl_->host->LocalPlayer();
  if (impl_->mode == Impl::Mode::Joined) return impl_->member->HostPlayer();
  return 0;
}

std::uint32_t NetService::PlayerAddress(std::uint32_t id) const {
  const auto g = impl_->CallLock();
  const Impl& s = *impl_;
  if (s.mode != Impl::Mode::Hosting || !s.host || !s.enet || id == 0) return 0;
  for (const auto& e : s.host->Roster()) {
    if (e.id != id) continue;
    if (e.peer < 0 || static_cast<std::size_t>(e.peer) >= s.enet->peerCount) return 0;
    return s.enet->peers[e.peer].address.host;
  }
  return 0;
}

bool NetService::IsHost() const {
  const auto g = impl_->CallLock();
  return impl_->mode == Impl::Mode::Hosting;
}

NetResult NetService::Send(std::uint32_t from, std::uint32_t to, std::uint32_t flags, const void* data,
                           std::uint32_t size) {
  Impl& s = *impl_;
  const auto g = s.CallLock();
  const std::uint32_t local = s.LocalPlayer();
  if (!local || from != local) return NetResult::InvalidPlayer;
  const bool guaranteed = (flags & kNetSendGuaranteed) != 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const NetResult r = s.mode == Impl::Mode::Hosting ? s.host->SendLocal(to, guaranteed, bytes, size)
                                                    : s.member->SendLocal(to, guaranteed, bytes, size);
  s.Flush();
  return r;
}

std::uint32_t NetService::GetMessageCount(std::uint32_t player) const {
  const auto g = impl_->CallLock();
  if (player == 0 || player != impl_->LocalPlayer()) return 0;
  return static_cast<std::uint32_t>(impl_->inbox.size());
}

NetResult NetService::Receive(std::uint32_t& from, std::uint32_t& to, void* buffer, std::uint32_t& size) {
  const auto g = impl_->CallLock();
  if (impl_->inbox.empty()) return NetResult::NoMessages;
  const Impl::Message& m = impl_->inbox.front();
  if (!buffer || size < m.data.size()) {
    size = static_cast<std::uint32_t>(m.data.size());
    return NetResult::BufferTooSmall;
  }
  std::memcpy(buffer, m.data.data(), m.data.size());
  size = static_cast<std::uint32_t>(m.data.size());
  from = m.from;
  to = impl_->LocalPlayer();
  impl_->inbox.pop_front();
  return NetResult::Ok;
}

std::uint16_t NetService::HostPort() const {
  const auto g = impl_->CallLock();
  return impl_->mode == Impl::Mode::Hosting && impl_->enet ? impl_->enet->address.port : 0;
}

}  // namespace plat
