#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Message.h"
#include "engine/Files.h"
#include "media/Font16.h"
#include "engine/WvDebug.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "interface/GuiBottom.h"
#include "interface/Panels.h"
#include "frontend/SelectConnect.h"
#include "net/DPlay.h"
#include "net/NetTestSupport.h"
#include "net/Records.h"
#include "platform/Input.h"
#include "script/Script.h"
#include "engine/DisplayFixture.h"
#include "support/TestSupport.h"
#include "world/Game.h"
#include "world/Map.h"
#include "world/MapList.h"
#include "world/Option.h"

namespace {

std::vector<std::string> g_seen;
bool g_chatOpen = false;
int g_consumeAt = 0;  // 1 chat, 2 talk, 3 panels consume

void Record(const char* who, int index, WvMsg& m) {
  g_seen.push_back(std::string(who) + " " + std::to_string(m.code));
  if (g_consumeAt == index) m.code = 0;
}

class GameInput : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GameReceiverTable();
    GameReceivers& r = GameReceiverTable();
    r.chatInputOpen = [] { return g_chatOpen; };
    r.chat = [](WvMsg& m) { Record("chat", 1, m); };
    r.talk = [](WvMsg& m) { Record("talk", 2, m); };
    r.panels = [](WvMsg& m) { Record("panels", 3, m); };
    r.player = [](WvMsg& m) { Record("player", 4, m); };
    g_seen.clear();
    g_chatOpen = false;
    g_consumeAt = 0;
    MessageQueue.Clear();
  }
  void TearDown() override {
    GameReceiverTable() = saved_;
    MessageQueue.Clear();
    Option.EnableCheat = 0;
  }
  GameReceivers saved_{};
  TGame game_;
};

TEST_F(GameInput, MessagesTravelInOrderAndConsumedOnesGoOnAsCodeZero) {
  struct Case {
    bool chatOpen;
    int consumeAt;
    WvMsg message;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {false, 0, {0, 12, plat::Key::A, 0, 0}, {"talk 12", "panels 12", "player 12"}},
      {true, 0, {0, 12, plat::Key::A, 0, 0}, {"chat 12", "talk 12", "panels 12", "player 12"}},
      {true, 1, {0, 12, plat::Key::A, 0, 0}, {"chat 12", "talk 0", "panels 0", "player 0"}},
      {true, 0, {0, 11, plat::Key::A, 0, 0}, {"talk 11", "panels 11", "player 11"}},  // chat takes key-down only
      {false, 3, {0, 22, 5, 5, 0}, {"talk 22", "panels 22", "player 0"}},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    g_chatOpen = c.chatOpen;
    g_consumeAt = c.consumeAt;
    MessageQueue.Post(c.message.sender, c.message.code, c.message.p1, c.message.p2, c.message.p3);
    game_.HandleInput();
    EXPECT_EQ(g_seen, c.seen) << "code " << c.message.code << " consume at " << c.consumeAt;
  }
}

TEST_F(GameInput, HotKeysActButNeverConsume) {
  MessageQueue.Post(0, 12, plat::Key::F12, 0, 0);
  game_.HandleInput();
  EXPECT_EQ(game_.chatLines, 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"talk 12", "panels 12", "player 12"}));
  // Consumed by the chat first, F12 is no longer a hot key.
  g_seen.clear();
  g_chatOpen = true;
  g_consumeAt = 1;
  MessageQueue.Post(0, 12, plat::Key::F12, 0, 0);
  game_.HandleInput();
  EXPECT_EQ(game_.chatLines, 0);
  // A held key is not a hot key either.
  g_consumeAt = 0;
  g_chatOpen = false;
  MessageQueue.Post(0, 13, plat::Key::F12, 0, 0);
  game_.HandleInput();
  EXPECT_EQ(game_.chatLines, 0);
}

TEST_F(GameInput, TabTogglesTheMinimapAndAltCNeedsTheDebugSwitch) {
  const int shown = Map.minimapShown;
  MessageQueue.Post(0, 12, plat::Key::Tab, 0, 0);
  game_.HandleInput();
  EXPECT_EQ(Map.minimapShown, !shown);
  Map.minimapShown = shown;

  Script.State = 1;
  MessageQueue.Post(0, 12, plat::Key::C, WvModifier::Alt, 0);
  game_.HandleInput();
  EXPECT_EQ(Script.State, 1);
  Option.EnableCheat = 1;
  MessageQueue.Post(0, 12, plat::Key::C, 0, 0);  // without Alt
  game_.HandleInput();
  EXPECT_EQ(Script.State, 1);
  MessageQueue.Post(0, 12, plat::Key::C, WvModifier::Alt, 0);
  game_.HandleInput();
  EXPECT_EQ(Script.State, 0);
}

TEST(GameLevels, LevelsOutsideTheRangeAreIgnored) {
  TGame game;
  struct Case {
    int value, main;
  };
  for (const Case& c : {Case{0, 0}, Case{31, 31}, Case{32, 31}, Case{-1, 31}, Case{17, 17}}) {
    game.SetMainLum(31);
    game.SetMainLum(c.value);
    EXPECT_EQ(game.MainLum, c.main) << c.value;
    game.SetFadeLum(31);
    game.SetFadeLum(c.value);
    EXPECT_EQ(game.GetFadeLum(), c.main) << c.value;
  }
}

TEST(GameFrame, ALateFrameIsUpdatedButNotDrawn) {
  testsupport::ScopedManualClock clock;
  TGame game;
  game.Draw();  // the first count measures from construction
  clock->AdvanceMs(5);
  game.Draw();
  EXPECT_EQ(game.late, 0u);
  EXPECT_EQ(game.skipCounter, 0u);
  EXPECT_GT(clock->sleepCalls(), 0u);  // an early frame sleeps the rest of its slot
  clock->AdvanceMs(500);
  game.Draw();
  EXPECT_EQ(game.late, 1u);
  EXPECT_EQ(game.skipCounter, 1u);  // skipped: nothing drawn, no flip
  clock->AdvanceMs(1000);  // into the next second, early again
  game.Draw();
  game.Draw();
  EXPECT_EQ(game.late, 0u);
  EXPECT_EQ(game.skipCounter, 0u);
}

// The frame with the display open: what Run and Draw do, and in which order.
class GameFrameOnScreen : public testsupport::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(Map.Init(), 1);
    gamedata::MapSpec desc;
    desc.Resize(30, 60);
    desc.tiles[1] = {"water.mpc", 1, 0};
    desc.At(10, 20).groundTile = 1;
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1);
    Map.Tile(1).frames = 4;
    Map.Tile(1).interval = 1;
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    Map.SetView(0, 0);
  }
  void TearDown() override {
    Map.Init();
    DisplayTest::TearDown();
  }
  testsupport::ScopedManualClock clock_;
};

// With the cheat switch on, the frame carries the debug line (frames a
// second and the network rates) at the view's top-left corner, and the
// ping text under it at the right; off, neither.
TEST_F(GameFrameOnScreen, TheDebugLineIsDrawnWhileTheCheatSwitchIsOn) {
  testsupport::TempDir fonts;
  fonts.Write("\\font\\ASC16.FNT", std::string(4096, '\xFF'));
  fonts.Write("\\font\\HZK16.FNT", std::string(32, '\xFF'));
  SetGameRoot(fonts.path());
  ASSERT_EQ(Font16.Load(), 1);
  TGame game;
  game.viewRect = WvRect{0, 0, 640, 480};
  const auto litInTopRows = [&] {
    int lit = 0;
    Lock();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 320; ++x) lit += Px(x, y) != 0;
    }
    DDUnlockBackBuf();
    return lit;
  };
  for (int cheat : {0, 1, 0}) {
    SCOPED_TRACE(cheat);
    Option.EnableCheat = cheat;
    clock_->AdvanceMs(5);  // early for its slot: drawn
    game.Draw();
    // "FPS = ..." in solid 8x16 cells: dozens of glyphs lit.
    if (cheat) {
      EXPECT_GT(litInTopRows(), 16 * 8 * 20);
    } else {
      EXPECT_EQ(litInTopRows(), 0);
    }
  }
  Option.EnableCheat = 0;
  SetGameRoot("");
  Font16.Load();  // nothing there: the font is empty again
}

TEST_F(GameFrameOnScreen, OneRunTicksTheTilesBeforeItUpdatesTheMap) {
  TGame game;
  game.viewRect = WvRect{0, 0, 640, 480};
  clock_->AdvanceMs(50);
  game.Run();
  // The clock ticked the animated tile and the update moved its frame: in
  // the other order (or without either step) the frame is still 0 here.
  EXPECT_EQ(Map.GetCell(10, 20)->groundFrame, 1);
  clock_->AdvanceMs(50);
  game.Run();
  EXPECT_EQ(Map.GetCell(10, 20)->groundFrame, 2);
}

TEST_F(GameFrameOnScreen, DrawLightsTheMapThenDarkensIt) {
  TGame game;
  game.viewRect = WvRect{0, 0, 640, 480};
  game.MainLum = 31;
  game.FadeLum = 20;
  game.Draw();
  // Reset to the main level, then the fade: 31 less 11. Darkening first
  // would leave 31.
  EXPECT_EQ(Map.GetLight(10, 20), 20);
  EXPECT_EQ(Map.AmbientLight(), 31);
}

TEST_F(GameFrameOnScreen, AFailedLockStillFlipsAndALateFrameDoesNot) {
  TGame game;
  game.viewRect = WvRect{0, 0, 640, 480};
  game.Draw();
  std::uint64_t presents = plat::headless::PresentCount();
  ASSERT_GT(presents, 0u);
  clock_->AdvanceMs(5);  // early for the next slot
  // The surface is lost: the lock fails (and restores it), the flip runs.
  plat::headless::HandleDisplayCommand({"lose"});
  game.Draw();
  EXPECT_EQ(plat::headless::PresentCount(), presents + 1);
  presents = plat::headless::PresentCount();
  // Far behind its slot: updated, not drawn, not flipped.
  clock_->AdvanceMs(500);
  game.Draw();
  EXPECT_EQ(game.skipCounter, 1u);
  EXPECT_EQ(plat::headless::PresentCount(), presents);
  clock_->AdvanceMs(1000);
  game.Draw();
  game.Draw();
  EXPECT_GT(plat::headless::PresentCount(), presents);
}

class GameMaps : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ASSERT_EQ(Map.Init(), 1);
    gamedata::MapSpec desc;
    desc.Resize(20, 40);
    dir_.Write("Net/Maps/arena/arena.map", gamedata::WriteMapFile(desc));
    dir_.Write("Net/Maps/MapInfo.ini", gamedata::IniText()
                                          .Section("Counts")
                                          .Key("Count", 2)
                                          .Section("Map000")
                                          .Key("Name", "valley")
                                          .Section("Map001")
                                          .Key("Name", "arena")
                                          .Text());
    // As the lobby reads it when its session list is entered.
    ASSERT_EQ(NetMapList.Load(), 1);
  }
  void TearDown() override {
    std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
    NetMapList.Clear();
    GameFolderTest::TearDown();
  }
  void Choose(const char* name) {
    std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
    std::strncpy(ChosenSession.mapName, name, sizeof ChosenSession.mapName - 1);
  }
};

TEST_F(GameMaps, MapIniDefaults) {
  dir_.Write("Net/Maps/arena/arena.ini", gamedata::IniText().Section("Main").Key("Map", "arena.map").Text());
  Choose("arena");
  TGame game;
  game.MainLum = 25;
  game.FadeLum = 12;
  Map.minimapAllowed = 0;
  ASSERT_EQ(game.LoadNetMap(), 1);
  EXPECT_EQ(game.MainLum, 0);  // no "Lum": the darkest level
  EXPECT_EQ(game.FadeLum, 12);
  EXPECT_EQ(Map.minimapAllowed, 1);
  EXPECT_EQ(game.sectors, 0);
  EXPECT_EQ(Map.Columns(), 20);
}

TEST_F(GameMaps, MapIniMainIsTaken) {
  dir_.Write("Net/Maps/arena/arena.ini", gamedata::IniText()
                                             .Section("Main")
                                             .Key("Map", "arena.map")
                                             .Key("LoadSect", 5)
                                             .Key("LittleMap", 0)
                                             .Key("Lum", 12)
                                             .Text());
  Choose("arena");
  TGame game;
  Map.minimapAllowed = 1;
  ASSERT_EQ(game.LoadNetMap(), 1);
  EXPECT_EQ(game.sectors, 1);  // any other count than 0 is "sectors on"
  EXPECT_EQ(Map.minimapAllowed, 0);
  EXPECT_EQ(game.MainLum, 12);
}

TEST_F(GameMaps, OnlyMapsOfTheLocalListLoad) {
  dir_.Write("Net/Maps/arena/arena.ini", gamedata::IniText().Section("Main").Key("Map", "arena.map").Text());
  dir_.Write("Net/Maps/secret/secret.ini", gamedata::IniText().Section("Main").Key("Map", "arena.map").Text());
  TGame game;
  for (const char* name : {"secret", "", "..", "..\\Maps\\arena", "arena/../arena", "C:arena"}) {
    Choose(name);
    EXPECT_EQ(game.LoadNetMap(), 0) << name;
  }
  Choose("ARENA");  // the list is matched without regard to case
  EXPECT_EQ(game.LoadNetMap(), 1);
  Choose("valley");  // listed, but its INI is missing
  EXPECT_EQ(game.LoadNetMap(), 0);
}

TEST_F(GameMaps, StartLoadsTheChosenMapOrFails) {
  dir_.Write("Net/Maps/arena/arena.ini", gamedata::IniText().Section("Main").Key("Map", "arena.map").Text());
  Choose("arena");
  TGame game;
  // A button of the bar still held from the last game comes up.
  GuiBottom bottom;
  bottom.Init();
  PanelSet panels = PanelDefaultSet();
  panels.bottom = &bottom;
  PanelSetTable() = panels;
  bottom.BtnGoods.Pressed = bottom.BtnGoods.ShownDown = 1;
  // Without a session the local player cannot be created: the map loads,
  // then the start fails (the network tests start real sessions).
  EXPECT_EQ(game.StartNetGame(), 0);
  PanelSetTable() = PanelDefaultSet();
  EXPECT_EQ(bottom.BtnGoods.Pressed, 0);
  EXPECT_EQ(bottom.BtnGoods.ShownDown, 0);
  EXPECT_EQ(Map.Columns(), 20);
  EXPECT_NE(DebugLogText().find("InitLocalPlayer fail!"), std::string::npos);
  DebugLogClear();
  Choose("missing");
  EXPECT_EQ(game.StartNetGame(), 0);
  EXPECT_EQ(DebugLogText().find("InitLocalPlayer"), std::string::npos);
}

// The host's map is listed but does not load: the start fails, and the
// session the machine created is left, not kept open for players to join
// a game that never starts.
TEST_F(GameMaps, AStartWhoseMapDoesNotLoadLeavesTheSession) {
  struct Released {
    ~Released() { DPlay.Release(); }
  } released;
  DPlay.SetConfig(nettest::Config());
  ASSERT_EQ(DPlay.Init(plat::kNoWindow), 1);
  TConnectionTable table;
  DPlay.EnumConnections(table);
  ASSERT_GE(table.count, 1);
  ASSERT_EQ(DPlay.InitConnection(table.rows[0].data.get(), table.rows[0].size), 1);
  SessionRecord session;
  std::snprintf(session.hostName, sizeof session.hostName, "Host");
  std::snprintf(session.mapName, sizeof session.mapName, "valley");
  session.killLimit = 15;
  ASSERT_EQ(DPlay.CreateSession(session), 1);
  Choose("valley");  // listed, but its INI is missing
  TGame game;
  EXPECT_EQ(game.StartNetGame(), 0);
  EXPECT_NE(DebugLogText().find("TGame::LoadNetMap"), std::string::npos) << DebugLogText();
  EXPECT_EQ(DPlay.Service()->Close(), plat::NetResult::NoSession) << "the session is still open";
}

// A map whose INI or map file is missing, cut short, damaged or a folder
// loads nothing that a game could start on: the check the lobby makes and
// the load both fail and name the file in the debug log; the start goes no
// further than the map.
TEST_F(GameMaps, ADamagedMapFailsToLoadAndSaysWhichFile) {
  gamedata::MapSpec desc;
  desc.Resize(20, 40);
  const std::string good = gamedata::WriteMapFile(desc);
  std::string badHead = good;
  badHead[0] = 'P';
  std::string badSize = good;
  badSize[68] = 21;  // 21 columns: more cells than the file holds
  struct Case {
    const char* what;
    std::function<void(testsupport::TempDir&)> damage;
    std::string check;  // the lines of the check and of the load
    std::string load;
  };
  // Each line says what was wrong with the file.
  const std::string whole = std::to_string(good.size());
  const std::string check = "TMap::Check(arena.map) Fail: ", load = "TMap::Load(arena.map) Fail: ";
  const std::string cut = "cut short: 2000 of the " + whole + " bytes its head claims";
  const std::string folder = "a directory, not a regular file", notMap = "not a map file (no \"MAP\" at its start)";
  const std::string wide = "its head's 8000 cell bytes do not hold its 21 x 40 cells";
  const Case cases[] = {
      {"map file missing", [](testsupport::TempDir& d) { std::filesystem::remove(d.path() + "/Net/Maps/arena/arena.map"); },
       check + "not found", load + "not found"},
      {"map file truncated", [&](testsupport::TempDir& d) { d.Write("Net/Maps/arena/arena.map", good.substr(0, 2000)); },
       check + cut, load + cut},
      {"map file a folder",
       [](testsupport::TempDir& d) {
         std::filesystem::remove(d.path() + "/Net/Maps/arena/arena.map");
         std::filesystem::create_directory(d.path() + "/Net/Maps/arena/arena.map");
       },
       check + folder, load + folder},
      {"map file not a map", [&](testsupport::TempDir& d) { d.Write("Net/Maps/arena/arena.map", badHead); },
       check + notMap, load + notMap},
      {"map head larger than the file", [&](testsupport::TempDir& d) { d.Write("Net/Maps/arena/arena.map", badSize); },
       check + wide, load + wide},
      {"map INI missing", [](testsupport::TempDir& d) { std::filesystem::remove(d.path() + "/Net/Maps/arena/arena.ini"); },
       "TGame::CheckNetMap(\\Net\\Maps\\arena\\arena.ini) Fail", "TGame::LoadNetMap(\\Net\\Maps\\arena\\arena.ini) Fail"},
      {"map INI naming no map", [](testsupport::TempDir& d) { d.Write("Net/Maps/arena/arena.ini", "[Main]\r\n"); },
       "TGame::CheckNetMap(\\Net\\Maps\\arena\\arena.ini) Fail: no map file",
       "TGame::LoadNetMap(\\Net\\Maps\\arena\\arena.ini) Fail: no map file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path() + "/Net/Maps/arena/arena.map");
    dir_.Write("Net/Maps/arena/arena.map", good);
    dir_.Write("Net/Maps/arena/arena.ini", gamedata::IniText().Section("Main").Key("Map", "arena.map").Text());
    Choose("arena");
    TGame game;
    DebugLogClear();
    ASSERT_EQ(TGame::CheckNetMap("arena"), 1);
    ASSERT_EQ(game.LoadNetMap(), 1);
    EXPECT_EQ(DebugLogText().find("Map::Load(arena.map) Fail"), std::string::npos) << DebugLogText();
    EXPECT_EQ(DebugLogText().find("Check"), std::string::npos) << DebugLogText();
    c.damage(dir_);
    DebugLogClear();
    EXPECT_EQ(TGame::CheckNetMap("arena"), 0);
    EXPECT_NE(DebugLogText().find(c.check + "\r\n"), std::string::npos) << DebugLogText();
    DebugLogClear();
    EXPECT_EQ(game.LoadNetMap(), 0);
    EXPECT_NE(DebugLogText().find(c.load + "\r\n"), std::string::npos) << DebugLogText();
    DebugLogClear();
    EXPECT_EQ(game.StartNetGame(), 0);
    EXPECT_EQ(DebugLogText().find("InitLocalPlayer"), std::string::npos) << DebugLogText();
  }
}

TEST_F(GameMaps, LoadGameTakesSlotsZeroToSix) {
  TGame game;
  for (int slot : {7, -1}) {
    game.LoadGame(slot);
    EXPECT_EQ(DebugLogText(), "") << slot;
  }
  dir_.Write("save/game/keep", "");
  game.LoadGame(0);
  EXPECT_NE(DebugLogText().find("TGame::LoadState(\\save\\game\\game.ini) Fail"), std::string::npos);
}

TEST_F(GameMaps, LoadStateReadsTheSavedLevels) {
  dir_.Write("save/game/game.ini", gamedata::IniText()
                                       .Section("State")
                                       .Key("Map", "arena.map")
                                       .Key("FadeLum", 40)
                                       .Text());
  TGame game;
  game.MainLum = 3;
  game.LoadState("\\save\\game\\game.ini");
  EXPECT_EQ(game.FadeLum, 40);  // not limited here
  EXPECT_EQ(game.MainLum, 31);
}

}  // namespace
