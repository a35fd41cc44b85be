// A network game of its own for the tests: a local VNetPlayerSet whose
// session (sends, name records, the host's DestroyPlayer) and world (the
// characters, the local player, objects, chat, the session end screen) are
// recorded here. The character table itself is the program's: handlers
// set its fields directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Gb2312.h"
#include "net/NetMsg.h"
#include "net/NetPlayerSet.h"
#include "net/NetWorld.h"
#include "platform/Net.h"
#include "support/TestSupport.h"
#include "world/Npc.h"

namespace nettest {

using Bytes = std::vector<std::uint8_t>;

// Little-endian message builder written from the layouts' offsets.
struct B {
  Bytes b;
  explicit B(std::size_t size) : b(size, 0) {}
  B& u8(std::size_t at, std::uint32_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    return *this;
  }
  B& u16(std::size_t at, std::uint32_t v) { return u8(at, v).u8(at + 1, v >> 8); }
  B& u32(std::size_t at, std::uint32_t v) { return u16(at, v).u16(at + 2, v >> 16); }
  B& text(std::size_t at, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) u8(at + i, static_cast<std::uint8_t>(s[i]));
    return *this;
  }
  operator Bytes() const { return b; }
};

struct SentMessage {
  std::uint32_t flags;
  Bytes data;
  std::uint32_t receiver;
  std::uint32_t Type() const { return data.size() >= 4 ? netmsg::Get32(data.data(), 0) : 0; }
};

// What the recording world was asked, one text a call ("place 101 12 20").
struct WorldRecord {
  std::vector<std::string> calls;
  std::set<int> figuresFailing;         // figures whose file does not load
  std::map<int, std::uint32_t> away;    // objects taken away, and since when
  std::map<int, int> grantable;         // object -> 1 when a request is granted
  std::map<int, int> arts;              // network index -> list entry
  int columns = 40, rows = 80;
  std::map<int, std::string> results;
  int winner = -1;
  std::vector<int> states;
  int redStart[2] = {5, 6}, whiteStart[2] = {30, 60}, reborn[2] = {20, 40};
};
WorldRecord& World();

// Installs the recording world for the life of the object.
class ScopedWorld {
 public:
  ScopedWorld();
  ~ScopedWorld();
};

// The session of a test game: players with names and figures; the host's
// DestroyPlayer is noted.
struct TestSession {
  std::map<std::uint32_t, std::pair<std::string, int>> names;
  std::vector<std::uint32_t> destroyed;
  std::vector<SentMessage> sent;
  // How many messages had been sent when each of `destroyed` was.
  std::vector<std::size_t> sentBeforeDestroy;
};
void Attach(VNetPlayerSet& set, TestSession& session);

inline constexpr std::uint32_t kHost = 0x100, kLocal = 0x200, kOther = 0x300, kFourth = 0x400, kStranger = 0x999;

// A game seen from one machine: a client in slot 1 (the host in slot 0, a
// third player in slot 2), or the host itself in slot 0 with players in
// slots 1 and 2.
class NetGameTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void ClearCharacters();

  void MakeClient(int mode = NetGameMode::DeathMatch);
  void MakeHost(int mode = NetGameMode::DeathMatch);
  // Another machine of the same game, as MakeClient seats it (Me in slot
  // 1, the host in 0, Other in 2), in a set of its own on a session of its
  // own with this one's names; its characters are left as they are.
  void MakeClientSet(VNetPlayerSet& client, TestSession& clientSession, int mode = NetGameMode::DeathMatch);
  // The slot's name and figure from its player's name record.
  void Name(int slot);
  // A seated player's character present in the table on a cell.
  void Present(int npc, int column, int row);

  // Through the routing into the queues, then one frame of dispatch.
  void Arrive(const Bytes& m, std::uint32_t sender) { set.PushMessage(m.data(), static_cast<std::uint32_t>(m.size()), sender); }
  void Frame() { set.DispatchAll(); }
  void ArriveAndDispatch(const Bytes& m, std::uint32_t sender) {
    Arrive(m, sender);
    Frame();
  }
  std::vector<std::string> TakeCalls() {
    auto c = World().calls;
    World().calls.clear();
    return c;
  }
  std::vector<SentMessage> TakeSent() {
    auto s = session.sent;
    session.sent.clear();
    return s;
  }

  ScopedWorld world_;
  testsupport::ScopedManualClock clock_;
  TestSession session;
  VNetPlayerSet set{nullptr};
};

// The same, with the debug log cleared before and after each test, for
// tests that read what the game logged.
class NetGameLogTest : public NetGameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A text of the chat as the world records it: GB2312 bytes of a UTF-8 text.
std::string Chat(const char* colour, int large, const std::string& gbText);

}  // namespace nettest
