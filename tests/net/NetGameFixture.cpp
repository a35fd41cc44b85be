/*
 * Replaces the game world and the network session with recorders, so that tests can check what a
 * player set did. World calls become text lines in one shared record, while the session hooks keep
 * sent messages and destroyed ids in the TestSession given as their context. SetUp must run before
 * MakeClient, MakeHost or MakeClientSet, since these take names and figures from the session it
 * fills. Several player sets in one test write to the same record, so a test clears the calls
 * between machines to tell them apart.
 */
#include "net/NetGameFixture.h"

#include <cstdio>

#include "engine/WvDebug.h"

namespace nettest {
namespace {

WorldRecord g_world;

// The line is cut at 95 characters, so callers with free text push their own string instead.
// Arguments the format does not use are ignored.
void Note(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
  char line[96];
  std::snprintf(line, sizeof line, format, a, b, c, d);
  g_world.calls.push_back(line);
}

constexpr std::uint32_t kRed = 0xF800, kWhite = 0xFFFF;

// The lambdas capture nothing: all they share lives in g_world and the Npc table.
NetWorld Recording() {
  NetWorld w{};
  w.loadFigure = [](int npc, int figure) {
    Note("figure %d %d", npc, figure);
    // The attempt is noted even when it fails, and the character is then left as it was.
    if (g_world.figuresFailing.count(figure)) return 0;
    Npc[npc].Init(npc);
    return 1;
  };
  w.freeNpc = [](int npc) {
    Note("free %d", npc);
    Npc[npc].index = 0;
  };
  // The cell is really stored, because offWay and cellsApart below measure from the character
  // table.
  w.placeNpc = [](int npc, int column, int row) {
    Note("place %d %d %d", npc, column, row);
    Npc[npc].MapX = column;
    Npc[npc].MapY = row;
  };
  // Only noted: the character does not move, so a test that needs it elsewhere must set its cell
  // itself.
  w.commandNpc = [](int npc, int code, int column, int row) { Note("command %d %d %d %d", npc, code, column, row); };
  w.standNpc = [](int npc) { Note("stand %d", npc); };
  w.killNpc = [](int npc) { Note("death %d", npc); };
  w.inMap = [](int column, int row) {
    return column >= 0 && column < g_world.columns && row >= 0 && row < g_world.rows;
  };
  // 1 gives the red start, 2 the white start and any other value the reborn cell.
  w.startCell = [](int which, std::int32_t& column, std::int32_t& row) {
    const int* cell = which == 1 ? g_world.redStart : which == 2 ? g_world.whiteStart : g_world.reborn;
    column = cell[0];
    row = cell[1];
  };
  // The program's own measure: it reads the character table alone.
  w.offWay = NetDefaultWorld().offWay;
  w.cellsApart = NetDefaultWorld().cellsApart;
  w.loadLocal = [](const char* file, int npc) {
    g_world.calls.push_back(std::string("local ") + file + " " + std::to_string(npc));
    Npc[npc].Init(npc);
    return 1;
  };
  w.placeLocal = [](int column, int row) { Note("local at %d %d", column, row); };
  w.centerView = [] { Note("centre"); };
  w.findArt = [](int index) {
    const auto it = g_world.arts.find(index);
    return it == g_world.arts.end() ? 0 : it->second;
  };
  w.grantRequest = [](int obj, int requester) {
    Note("grant? %d to %d", obj, requester);
    const auto it = g_world.grantable.find(obj);
    return it == g_world.grantable.end() ? 0 : it->second;
  };
  w.applyGrant = [](int obj, bool toLocal) {
    Note(toLocal ? "use %d" : "away %d", obj);
    return 1;
  };
  w.takeAwayJoined = [](int obj, std::uint32_t ms) {
    // Notes the time left of 15000: 4000 gone by gives 11000. The test comes first because the
    // unsigned subtraction would wrap past 15000.
    Note("away %d for %d", obj, static_cast<int>(ms >= 15000 ? 0 : 15000 - ms));
    return 1;
  };
  w.objectAway = [](int obj, std::uint32_t& ms) {
    const auto it = g_world.away.find(obj);
    if (it == g_world.away.end()) return false;
    ms = it->second;
    return true;
  };
  w.stopMissiles = [] { Note("stop missiles"); };
  w.chatLine = [](const char* text, std::uint32_t colour, int large) {
    g_world.calls.push_back(std::string("chat ") + (colour == kRed ? "red" : colour == kWhite ? "white" : "?") + " " +
                            std::to_string(large) + " " + text);
  };
  w.red = [] { return kRed; };
  w.white = [] { return kWhite; };
  w.clearResults = [] { g_world.results.clear(); };
  // The line as the session end screen writes it.
  w.setResult = [](int position, const char* name, std::int32_t kills) {
    g_world.results[position] = std::string(name) + " 已杀死了"_gb + std::to_string(kills) + "个敌人"_gb;
  };
  w.setWinner = [](int flag) { g_world.winner = flag; };
  w.enterState = [](int state) {
    Note("state %d", state);
    g_world.states.push_back(state);
  };
  return w;
}

// The caller's name buffer must hold 32 bytes; a longer name is cut to 31 and a terminator. An
// unknown id leaves both outputs untouched, and figure may be null.
bool Names(void* context, std::uint32_t dpid, char* name, std::int32_t* figure) {
  auto* s = static_cast<TestSession*>(context);
  const auto it = s->names.find(dpid);
  if (it == s->names.end()) return false;
  std::snprintf(name, 32, "%s", it->second.first.c_str());
  if (figure) *figure = it->second.second;
  return true;
}

int Destroy(void* context, std::uint32_t dpid) {
  auto* s = static_cast<TestSession*>(context);
  s->destroyed.push_back(dpid);
  // Keeps the order between the two lists: a value of 2 means that two messages had gone out
  // before this player was destroyed.
  s->sentBeforeDestroy.push_back(s->sent.size());
  return 1;
}

int Capture(void* context, std::uint32_t flags, const void* data, std::uint32_t size, std::uint32_t receiver) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, so the record stays valid after the sender's buffer is gone.
  static_cast<TestSession*>(context)->sent.push_back(SentMessage{flags, Bytes(p, p + size), receiver});
  return 1;
}

}  // namespace

WorldRecord& World() { return g_world; }

ScopedWorld::ScopedWorld() {
  g_world = WorldRecord{};
  NetWorldTable() = Recording();
}

// Puts back the default table, not the one found at construction, so an inner scope would end an
// outer one's recording.
ScopedWorld::~ScopedWorld() { NetWorldTable() = NetDefaultWorld(); }

void Attach(VNetPlayerSet& set, TestSession& session) {
  set.SetSendHook(Capture, &session);
  set.SetSessionHooks(Names, Destroy, &session);
}

// Builds the line chatLine records, such as "chat red 0 hello"; the two formats must change
// together.
std::string Chat(const char* colour, int large, const std::string& gbText) {
  return std::string("chat ") + colour + " " + std::to_string(large) + " " + gbText;
}

void NetGameTest::SetUp() {
  GameFolderTest::SetUp();
  // Tests of tables call SetUp again for each case: start from nothing.
  set.ResetSession();
  set.SetKillLimit(0);
  set.SetGameMode(0);
  ClearCharacters();
  World() = WorldRecord{};
  session = TestSession{};
  Attach(set, session);
  session.names = {{kHost, {"Host", 0}}, {kLocal, {"Me", 1}}, {kOther, {"Other", 2}}, {kFourth, {"Fourth", 3}}};
  clock_->SetTick(1000);
}

void NetGameLogTest::SetUp() {
  NetGameTest::SetUp();
  // Cleared after the base set-up, so a test counts only the log lines of its own run.
  DebugLogClear();
}

void NetGameLogTest::TearDown() {
  DebugLogClear();
  NetGameTest::TearDown();
}

void NetGameTest::TearDown() {
  ClearCharacters();
  GameFolderTest::TearDown();
}

// Rebuilds each character in place, which resets every field while its address in the table stays
// the same.
void NetGameTest::ClearCharacters() {
  for (TNpc& npc : Npc) {
    std::destroy_at(&npc);
    std::construct_at(&npc);
  }
}

// Me is the local player in slot 1, with Host and Other as remotes. A slot's character is 100 plus
// the slot, hence 101 here.
void NetGameTest::MakeClient(int mode) {
  set.SetGameMode(mode);
  set.SetKillLimit(15);
  set.SetHost(false, kHost);
  set.SetLocal(1, kLocal);
  set.SetPlayer(0, kHost, 2, NetTeam::Red, 0);
  set.SetPlayer(1, kLocal, 1, NetTeam::White, 0);
  set.SetPlayer(2, kOther, 2, NetTeam::White, 0);
  Name(0);
  Name(1);
  Name(2);
  set.PlaceRemote(0, 10, 10);
  set.PlaceRemote(2, 12, 20);
  Npc[101].Init(101);
  set.ResetPing(1);
  set.SetJoined(true);
  // Last, so that a test does not see the calls made while placing the players.
  World().calls.clear();
}

// The same three players seen from the host: slot 0 is local, and the pings of both remotes start
// fresh.
void NetGameTest::MakeHost(int mode) {
  set.SetGameMode(mode);
  set.SetKillLimit(15);
  set.SetHost(true, kHost);
  set.SetLocal(0, kHost);
  set.SetPlayer(0, kHost, 1, NetTeam::Red, 0);
  set.SetPlayer(1, kLocal, 2, NetTeam::White, 0);
  set.SetPlayer(2, kOther, 2, NetTeam::White, 0);
  Name(0);
  Name(1);
  Name(2);
  Npc[100].Init(100);
  set.PlaceRemote(1, 10, 10);
  set.PlaceRemote(2, 12, 20);
  set.ResetPing(1);
  set.ResetPing(2);
  set.SetJoined(true);
  World().calls.clear();
}

// Builds another machine with Me's view of the game. It places no characters and leaves the shared
// record alone. The hooks point at clientSession, which must live as long as the client uses them.
void NetGameTest::MakeClientSet(VNetPlayerSet& client, TestSession& clientSession, int mode) {
  clientSession.names = session.names;
  Attach(client, clientSession);
  client.ResetSession();
  client.SetGameRules(mode, 15);
  client.SetHost(false, kHost);
  client.SetLocal(1, kLocal);
  const std::uint32_t ids[3] = {kHost, kLocal, kOther};
  const std::int32_t teams[3] = {NetTeam::Red, NetTeam::White, NetTeam::White};
  for (int slot = 0; slot < 3; ++slot) {
    client.SetPlayer(slot, ids[slot], slot == 1 ? 1 : 2, teams[slot], 0);
    const auto& record = clientSession.names.at(ids[slot]);
    std::snprintf(client.Player(slot).name, sizeof client.Player(slot).name, "%s", record.first.c_str());
    client.Player(slot).figure = record.second;
  }
  client.ResetPing(1);
  client.SetJoined(true);
}

// SetPlayer must have given the slot its id first: at() throws for an id the session does not
// list.
void NetGameTest::Name(int slot) {
  VNetPlayer& p = set.Player(slot);
  const auto& record = session.names.at(p.Dpid());
  std::snprintf(p.name, sizeof p.name, "%s", record.first.c_str());
  p.figure = record.second;
}

// Writes the table directly, so unlike placeNpc it leaves no line in the record.
void NetGameTest::Present(int npc, int column, int row) {
  Npc[npc].index = npc;
  Npc[npc].MapX = column;
  Npc[npc].MapY = row;
}

}  // namespace nettest
