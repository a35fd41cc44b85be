// VDPlay as local instances over the session service, in this test
// program's own network namespace.
#include "net/DPlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "net/NetMsg.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectSession.h"
#include "net/NetPlayerSet.h"
#include "net/NetTestSupport.h"
#include "support/TestSupport.h"
#include "net/Records.h"

namespace {

using namespace std::chrono_literals;

// Deadlines are built on the steady clock, so a change of the system time cannot shorten or
// stretch a wait.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The name is cut to the record's field and terminated. The type is what GetPlayerName later hands
// back as the figure: 1 for Joe below.
PlayerRecord Player(const char* name, int type = 0) {
  PlayerRecord p;
  std::snprintf(p.name, sizeof p.name, "%s", name);
  p.type = type;
  return p;
}

// A machine: the layer, its network game, and a log of what arrived.
struct Machine {
  // Leaves the machine with TCP/IP (row 0) open, ready to create or find sessions. The checks are
  // EXPECT because gtest's fatal ASSERT cannot be used in a constructor.
  Machine() {
    dplay.SetPlayers(&players);
    dplay.SetConfig(nettest::Config());
    EXPECT_EQ(dplay.Init(plat::kNoWindow), 1);
    TConnectionTable table;
    dplay.EnumConnections(table);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(dplay.InitConnection(table.rows[0].data.get(), table.rows[0].size), 1);
  }
  // Release has to come before the members go: got and lock are destroyed first, and a hooked
  // receive would still write to them.
  ~Machine() { dplay.Release(); }

  // The layer keeps this machine's address as the hook's context, so a hooked Machine must stay
  // where it is until Release.
  void Hook() { dplay.SetReceiveHook(&Machine::OnMessage, this); }
  static void OnMessage(void* self, const std::uint8_t* d, std::uint32_t size, std::uint32_t sender) {
    auto* m = static_cast<Machine*>(self);
    // Messages can arrive while the test thread polls Count, so both take the lock. The bytes are
    // copied, so got does not depend on the caller's buffer.
    std::lock_guard<std::mutex> g(m->lock);
    m->got.push_back({sender, std::vector<std::uint8_t>(d, d + size)});
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return got.size();
  }
  // n is the total since the hook was set, not the number of new messages. The count is read once
  // more after the loop, so a message that arrives right at the deadline still counts.
  bool WaitFor(std::size_t n, double seconds = 5) {
    const double end = Seconds() + seconds * testsupport::Slowness();
    while (Count() < n && Seconds() < end) std::this_thread::sleep_for(2ms);
    return Count() >= n;
  }
  // Asks again every 50 ms with a fresh table, since a host's session may not be listed at the
  // first try. On success out is the whole row, which JoinSession takes; on failure out is
  // unchanged.
  bool Find(SessionRecord& out, const char* host, double seconds = 5) {
    const double end = Seconds() + seconds * testsupport::Slowness();
    while (Seconds() < end) {
      TSessionTable table;
      dplay.EnumSessions(table);
      for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.rows[i].hostName, host) == 0) {
          out = table.rows[i];
          return true;
        }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Declared before players, which takes its address, and so destroyed after it.
  VDPlay dplay{nullptr};
  VNetPlayerSet players{&dplay};
  std::mutex lock;
  // Sender id and bytes of each message, in order of arrival; guarded by lock.
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> got;
};

SessionRecord Session(const char* host, const char* map, int mode, int limit) {
  SessionRecord s;
  std::snprintf(s.hostName, sizeof s.hostName, "%s", host);
  std::snprintf(s.mapName, sizeof s.mapName, "%s", map);
  s.mode = mode;
  s.killLimit = limit;
  return s;
}

TEST(VDPlay, ConnectionsListTcpIpAndIpxAndIpxDoesNotOpen) {
  VDPlay d{nullptr};
  d.SetConfig(nettest::Config());
  ASSERT_EQ(d.Init(plat::kNoWindow), 1);
  TConnectionTable table;
  d.EnumConnections(table);
  table.count = 0;
  d.EnumConnections(table);  // entered twice: the same rows
  ASSERT_EQ(table.count, 2);
  EXPECT_STREQ(table.rows[0].name, "TCP/IP 连接方式"_gb);
  EXPECT_STREQ(table.rows[1].name, "IPX 连接方式"_gb);
  // IPX is listed but refused, and so is a null connection. Neither refusal may spoil the object:
  // TCP/IP still opens on it afterwards.
  EXPECT_EQ(d.InitConnection(table.rows[1].data.get(), table.rows[1].size), 0);
  EXPECT_EQ(d.InitConnection(nullptr, 0), 0);
  EXPECT_EQ(d.InitConnection(table.rows[0].data.get(), table.rows[0].size), 1);
  EXPECT_EQ(d.RecreateDP(), 1);
  d.Release();
  // The same row that opened before is refused once the layer is released.
  EXPECT_EQ(d.InitConnection(table.rows[0].data.get(), table.rows[0].size), 0);
}

TEST(VDPlay, SessionNameCarriesHostMapModeAndLimit) {
  Machine host, client;
  ASSERT_EQ(host.dplay.CreateSession(Session("Wolf", "Map1", 2, 20)), 1);
  EXPECT_TRUE(host.dplay.IsHost());
  // The host's player exists before the client looks, so the one current player expected below is
  // the host's own; the client only lists the session and never joins.
  ASSERT_NE(host.dplay.CreateGamePlayer(Player("Wolf", 2)), 0u);
  SessionRecord s;
  ASSERT_TRUE(client.Find(s, "Wolf"));
  EXPECT_STREQ(s.mapName, "Map1");
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.killLimit, 20);
  EXPECT_EQ(s.maxPlayers, 8);
  EXPECT_EQ(s.curPlayers, 1);
}

TEST(VDPlay, JoinNamesAndDestroyRules) {
  Machine host, client;
  // Hooked before anyone joins, so the log starts with Joe's announcement. The host's own player
  // adds no entry.
  host.Hook();
  ASSERT_EQ(host.dplay.CreateSession(Session("Wolf", "arena", 0, 15)), 1);
  const std::uint32_t hostId = host.dplay.CreateGamePlayer(Player("Wolf", 3));
  ASSERT_NE(hostId, 0u);
  SessionRecord s;
  ASSERT_TRUE(client.Find(s, "Wolf"));
  ASSERT_EQ(client.dplay.JoinSession(s), 1);
  EXPECT_FALSE(client.dplay.IsHost());
  EXPECT_EQ(client.dplay.HostPlayerId(), hostId);
  EXPECT_EQ(client.dplay.IsNameFree(Player("Wolf")), 0);
  EXPECT_EQ(client.dplay.IsNameFree(Player("wolf")), 1);  // another name: its case shows
  // Names that show as Wolf: a blank at an end, the full-width letters.
  EXPECT_EQ(client.dplay.IsNameFree(Player("Wolf ")), 0);
  EXPECT_EQ(client.dplay.IsNameFree(Player("\xA3\xD7\xA3\xEF\xA3\xEC\xA3\xE6")), 0);
  const std::uint32_t me = client.dplay.CreateGamePlayer(Player("Joe", 1));
  ASSERT_NE(me, 0u);
  // Wait for the announcement before asking the host for Joe's name.
  ASSERT_TRUE(host.WaitFor(1));
  char name[32];
  // Filled with x so that a name written without its terminator would fail the comparison.
  std::memset(name, 'x', sizeof name);
  std::int32_t figure = -1;
  host.dplay.GetPlayerName(me, name, &figure);
  EXPECT_STREQ(name, "Joe");
  EXPECT_EQ(figure, 1);
  figure = -1;
  std::strcpy(name, "keep");
  host.dplay.GetPlayerName(0x7777, name, &figure);  // nobody: nothing changes
  EXPECT_STREQ(name, "keep");
  EXPECT_EQ(figure, -1);
  // Only the host destroys others; 0 is nobody.
  EXPECT_EQ(client.dplay.DestroyPlayer(hostId), 0);
  EXPECT_EQ(host.dplay.DestroyPlayer(0), 0);
  // Joe must outlive this call: the host's destroy of him on the next line still has to return 1.
  client.dplay.DestroyLocalPlayer(0);
  EXPECT_EQ(host.dplay.DestroyPlayer(me), 1);
  ASSERT_TRUE(host.WaitFor(2));
  // Entry 0 announced Joe and entry 1 is his departure; the type, 5, is in the first four bytes.
  EXPECT_EQ(netmsg::Get32(host.got[1].second.data(), 0), 5u);
}

// A seated player of the joiner's very name may be its own game, broken and
// silent, which only the host can tell (it knows where each plays from): the
// joiner leaves that name to the host. A name that only shows as it, and the
// host's own, stay taken.
TEST(VDPlay, AJoinerLeavesAPlayersVeryNameToTheHost) {
  Machine host, first, second;
  ASSERT_EQ(host.dplay.CreateSession(Session("Wolf", "arena", 0, 15)), 1);
  ASSERT_NE(host.dplay.CreateGamePlayer(Player("Wolf", 3)), 0u);
  SessionRecord s;
  ASSERT_TRUE(first.Find(s, "Wolf"));
  ASSERT_EQ(first.dplay.JoinSession(s), 1);
  ASSERT_NE(first.dplay.CreateGamePlayer(Player("Joe", 1)), 0u);
  ASSERT_TRUE(second.Find(s, "Wolf"));
  ASSERT_EQ(second.dplay.JoinSession(s), 1);
  EXPECT_EQ(second.dplay.IsNameFree(Player("Joe")), 1);
  EXPECT_EQ(second.dplay.IsNameFree(Player("joe")), 1);
  // This 0 also shows that the second machine knows of Joe, so the 1 for his exact name is not
  // just a roster without him.
  EXPECT_EQ(second.dplay.IsNameFree(Player("Joe ")), 0);
  EXPECT_EQ(second.dplay.IsNameFree(Player("\xA3\xCA\xA3\xEF\xA3\xE5")), 0);
  EXPECT_EQ(second.dplay.IsNameFree(Player("Wolf")), 0);
}

TEST(VDPlay, ARealSenderArrivesAsItsDpidAndTheBufferGrows) {
  Machine host, client;
  host.Hook();
  ASSERT_EQ(host.dplay.CreateSession(Session("Wolf", "arena", 0, 15)), 1);
  ASSERT_NE(host.dplay.CreateGamePlayer(Player("Wolf")), 0u);
  SessionRecord s;
  ASSERT_TRUE(client.Find(s, "Wolf"));
  ASSERT_EQ(client.dplay.JoinSession(s), 1);
  const std::uint32_t me = client.dplay.CreateGamePlayer(Player("Joe"));
  ASSERT_NE(me, 0u);
  std::vector<std::uint8_t> m(1000, 7);
  // The sizes rise and then drop to 12, so a short message after a long one must arrive with its
  // own size and not the last one's.
  for (std::uint32_t size : {16u, 296u, 684u, 12u})
    ASSERT_EQ(client.dplay.Send(plat::kNetSendGuaranteed, m.data(), size, 0), 1);
  EXPECT_EQ(client.players.BytesSent(), 16u + 296u + 684u + 12u);
  // Five entries: Joe's announcement, then the four messages, which is why the checks read from i
  // + 1.
  ASSERT_TRUE(host.WaitFor(5));
  const std::uint32_t sizes[] = {16, 296, 684, 12};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(host.got[i + 1].first, me);
    EXPECT_EQ(host.got[i + 1].second.size(), sizes[i]);
  }
  EXPECT_EQ(client.dplay.Send(plat::kNetSendGuaranteed, m.data(), 5000, 0), 0);  // larger than a message may be
}

TEST(VDPlay, MessagesReachTheNetworkGamesQueues) {
  Machine host, client;
  ASSERT_EQ(host.dplay.CreateSession(Session("Wolf", "arena", 0, 15)), 1);
  const std::uint32_t hostId = host.dplay.CreateGamePlayer(Player("Wolf"));
  host.players.SetHost(true, hostId);
  host.players.SetLocal(0, hostId);
  host.players.SetPlayer(0, hostId, 1, 0, 0);
  SessionRecord s;
  ASSERT_TRUE(client.Find(s, "Wolf"));
  ASSERT_EQ(client.dplay.JoinSession(s), 1);
  const std::uint32_t me = client.dplay.CreateGamePlayer(Player("Joe"));
  // One deadline serves both waits below.
  const double end = Seconds() + 5 * testsupport::Slowness();
  while (host.players.Player(0).queue.Count() < 1 && Seconds() < end) std::this_thread::sleep_for(2ms);
  ASSERT_EQ(host.players.Player(0).queue.PeekType(), 3u);  // the new player, for seating
  // Joe gets slot 1 on the host only now, so his announcement stays in slot 0's queue and what he
  // sends from here on goes to queue 1.
  host.players.SetPlayer(1, me, 2, 1, 0);
  client.players.SetLocal(1, me);
  ASSERT_EQ(client.players.SendTransfer(4, 5), 1);
  client.players.SendChat(nullptr);
  // Laid out like the service's own departure message: type 5, then 1, then the player's id at
  // offset 8. It comes from Joe's id, though, so it must reach neither queue.
  std::uint8_t forged[12] = {5, 0, 0, 0, 1, 0, 0, 0};
  std::memcpy(forged + 8, &hostId, 4);
  client.dplay.Send(plat::kNetSendGuaranteed, forged, sizeof forged, 0);  // a 5 naming the host
  while (host.players.Player(1).queue.Count() < 1 && Seconds() < end) std::this_thread::sleep_for(2ms);
  // The 5 was sent after the transfer that ended the wait. Without this pause the counts could be
  // checked before it came.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(host.players.Player(1).queue.Count(), 1);
  EXPECT_EQ(host.players.Player(1).queue.PeekType(), 1504u);
  EXPECT_EQ(host.players.Player(0).queue.Count(), 1);
  // The announcement (16), the transfer (12) and the unqueued 5 (12), 40 in all. Nothing is left
  // over for the null chat, so it sent no bytes.
  EXPECT_EQ(host.players.BytesReceived(), 16u + 12u + 12u);
}

TEST(VDPlay, ReleaseEndsAThreadNeverWoken) {
  for (int i = 0; i < 3; ++i) {
    VDPlay d{nullptr};
    d.SetConfig(nettest::Config());
    // No connection is opened after Init, so Release has to finish without a message ever having
    // arrived.
    ASSERT_EQ(d.Init(plat::kNoWindow), 1);
    d.Release();
    d.Release();  // twice is harmless
  }
  VDPlay fresh{nullptr};
  fresh.Release();  // and so is never initialised
  // The log is not cleared first, so this checks only that the line is there, not which Release
  // wrote it.
  EXPECT_NE(DebugLogText().find("Releasing the DP object."), std::string::npos);
}

TEST(SessionName, ParsesFourPartsAndToleratesMissingOnes) {
  struct Case {
    const char* name;
    const char* host;
    const char* map;
    int mode, limit;
  } cases[] = {
      {"Wolf&Map1&1&30", "Wolf", "Map1", 1, 30},
      {"Wolf&Map1", "Wolf", "Map1", 0, 0},
      {"Wolf", "Wolf", "", 0, 0},
      {"", "", "", 0, 0},
      {"a&b&2&7&extra&9", "a", "b", 2, 7},
      {"0123456789012345678901234567890123456789&m&0&1", "0123456789012345678901234567890", "m", 0, 1},
  };
  // Parts past the fourth are ignored: a&b&2&7&extra&9 gives mode 2 and limit 7. The 40-digit host
  // is cut to 31 characters, and the parts after it are still read from their own places.
  for (const Case& c : cases) {
    SessionRecord r;
    // Every field starts with a wrong value, so a missing part has to be written as empty or 0 and
    // cannot pass by being left alone.
    std::memset(r.hostName, 'z', sizeof r.hostName);
    std::memset(r.mapName, 'z', sizeof r.mapName);
    r.mode = r.killLimit = 9;
    TWvSelectSession::ParseSessionName(c.name, r);
    EXPECT_STREQ(r.hostName, c.host) << c.name;
    EXPECT_STREQ(r.mapName, c.map) << c.name;
    EXPECT_EQ(r.mode, c.mode) << c.name;
    EXPECT_EQ(r.killLimit, c.limit) << c.name;
  }
}

}  // namespace
