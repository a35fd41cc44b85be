// The session list over a fake session layer: session names as peers send
// them, the joins and their messages, the selection across refreshes, the
// refresh timer, the connection, map and mode screens.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/Gb2312.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SelectConnect.h"
#include "frontend/SelectMap.h"
#include "frontend/SelectMode.h"
#include "frontend/SelectSession.h"

namespace {

using screentest::FakeSession;
using screentest::Layer;
using screentest::StateEvents;
using Strings = std::vector<std::string>;

// Stops at the field's size, so a field with no terminator is not read past its end.
std::string Field(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

TEST(SessionName, PartsAreSplitAtTheFirstThreeAmpersandsAndNumbersSaturate) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::string name;
    std::string host, map;
    std::int32_t mode, limit;
  };
  const std::string host40(40, 'H');
  // The numbers cover both sides of the int range: 2147483648 is one too many and becomes the
  // maximum. Reading stops at the first character that is no digit, so "12abc" gives 12 and "x1"
  // gives 0. A fifth part is left out of the limit, as in "30&x".
  const Case cases[] = {
      {"Wolf&Map1&1&30", "Wolf", "Map1", 1, 30},
      {"Wolf", "Wolf", "", 0, 0},
      {"Wolf&Map1", "Wolf", "Map1", 0, 0},
      {"Wolf&Map1&2", "Wolf", "Map1", 2, 0},
      {"", "", "", 0, 0},
      {"&&&", "", "", 0, 0},
      {host40 + "&" + host40 + "&1&30", std::string(31, 'H'), std::string(31, 'H'), 1, 30},
      {"A&B&1&30&x", "A", "B", 1, 30},
      {"A&B&99999999999999999999&-99999999999999999999", "A", "B", kMax, kMin},
      {"A&B&-5&-2147483648", "A", "B", -5, kMin},
      {"A&B&2147483648&-2147483649", "A", "B", kMax, kMin},
      {"A&B&x1&12abc", "A", "B", 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRecord row;
    // The 77 stands for old contents of the row: a name without a mode or limit must set them to
    // 0, not leave them.
    row.mode = row.killLimit = 77;
    TWvSelectSession::ParseSessionName(c.name.c_str(), row);
    EXPECT_EQ(Field(row.hostName, sizeof row.hostName), c.host);
    EXPECT_EQ(Field(row.mapName, sizeof row.mapName), c.map);
    EXPECT_EQ(row.mode, c.mode);
    EXPECT_EQ(row.killLimit, c.limit);
    // A name of 40 letters is cut to 31, which leaves the byte at index 31 for the terminator.
    EXPECT_EQ(row.hostName[31], 0);
    EXPECT_EQ(row.mapName[31], 0);
  }
}

// Tests put sessions into the fake layer, call Refresh to bring them into the list, and then press
// buttons. Row 0 is always the new game, so the first session is row 1.
class SessionListTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screen_.Init();
    ScreenState = ScreenId::SelectSession;
    // Copies the six letters without a terminator, so the byte after them has to be zero already.
    std::memcpy(ChosenPlayer.name, "Tester", 6);
  }

  // OK on a row, then frames until the join's worker is done.
  void OkOn(std::int32_t row) {
    // The selection needs its own frame before the click, so that the screen has taken the row
    // when OK is handled.
    Select(screen_.SessionList, row);
    screen_.Step();
    Click(screen_.OkBtn);
    screen_.Step();
    // Run lets the screen notice that the worker has finished. The limit of 5000 turns, at least a
    // millisecond each, makes a stuck join fail the test instead of hanging it.
    for (int i = 0; i < 5000 && screen_.Joining(); ++i) {
      screen_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_FALSE(screen_.Joining());
  }

  TWvSelectSession screen_;
};

TEST_F(SessionListTest, JoinsEndInTheGameOrInTheirMessage) {
  struct Case {
    const char* what;
    FakeSession session;
    // The answers the fake layer gives: whether the join succeeds, and whether the character's
    // name is still free in the joined game.
    int join, free;
    Strings calls;
    const char* message;
    std::int8_t state;
    bool noRoom = false;  // the session layer found no room
  };
  // The calls show how far each join gets. A full session and a map that is not usable stop before
  // the layer is asked to join. A taken name is found only after the join, so the session is
  // closed again. The room in the message is the session's own maximum, 8 in one case and 6 in
  // another.
  const Case cases[] = {
      {"a full session", {"Wolf&arena&1&30", 8, 8}, 1, 1, {}, "游戏中只能容纳8个角色."_gb, ScreenId::SelectSession},
      {"a failed join", {"Wolf&arena&1&30", 1, 8}, 0, 1, {"join Wolf"}, "加入游戏失败."_gb, ScreenId::SelectSession},
      {"a session filled since it was listed", {"Wolf&arena&1&30", 5, 6}, 0, 1, {"join Wolf"},
       "游戏中只能容纳6个角色."_gb, ScreenId::SelectSession, true},
      {"a taken name",
       {"Wolf&arena&1&30", 2, 8},
       1,
       0,
       {"join Wolf", "free Tester", "close"},
       "已有一个角色使用了相同的姓名,请换一个名字重新加入."_gb,
       ScreenId::SelectSession},
      {"a map not in the local list", {"Wolf&Other&1&30", 1, 8}, 1, 1, {}, "加入游戏失败."_gb, ScreenId::SelectSession},
      {"a map that climbs out", {"Wolf&..&1&30", 1, 8}, 1, 1, {}, "加入游戏失败."_gb, ScreenId::SelectSession},
      {"a map whose files do not load", {"Wolf&Broken&1&30", 1, 8}, 1, 1, {}, "加入游戏失败."_gb,
       ScreenId::SelectSession},
      {"a join", {"Wolf&arena&1&30", 7, 8}, 1, 1, {"join Wolf", "free Tester"}, "", ScreenId::Connect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layer().sessions = {c.session};
    Layer().joinResult = c.join;
    Layer().joinNoRoom = c.noRoom;
    Layer().nameFree = c.free;
    // The fake's calls, the state and the message outlast a case, so each is put back before the
    // next one; the last case expects an empty message.
    Layer().calls.clear();
    ScreenState = ScreenId::SelectSession;
    screen_.ClearMessage();
    // The list holds what the last Refresh read, so the case's session has to be read in before
    // row 1 can be selected.
    screen_.Refresh();
    OkOn(1);
    EXPECT_EQ(Layer().calls, c.calls);
    EXPECT_STREQ(screen_.Message(), c.message);
    EXPECT_EQ(ScreenState, c.state);
  }
  // The joiner's session is the one joined.
  EXPECT_STREQ(ChosenSession.hostName, "Wolf");
  EXPECT_STREQ(ChosenSession.mapName, "arena");
  EXPECT_EQ(ChosenSession.killLimit, 30);
}

// A character whose name holds what a chat line puts between a name and
// its words (its lines would show as another's) joins and hosts no game;
// the screen says why. Any other name goes on as before.
TEST_F(SessionListTest, ANameThatWouldSpeakForAnotherPlaysInNoGame) {
  const std::string why = "角色的名字中含有\"说 :\",不能进入游戏,请换一个名字."_gb;
  struct Case {
    std::string name;
    std::int32_t row;  // 0 creates a game, 1 joins Wolf's
    Strings calls;
    std::string message;
    std::int8_t state;
  };
  // Both the plain and the full-width colon after the word are refused, with or without spaces
  // around them. The last name holds the same first character but no colon after it, and joins as
  // usual. The check applies to creating a game as well as to joining one.
  const Case cases[] = {
      {"Alice 说 : gg"_gb, 1, {}, why, ScreenId::SelectSession},
      {"Alice 说 : gg"_gb, 0, {}, why, ScreenId::SelectSession},
      {"Hoster说：lol"_gb, 1, {}, why, ScreenId::SelectSession},
      {"Bob", 1, {"join Wolf", "free Bob"}, "", ScreenId::Connect},
      {"Bob", 0, {}, "", ScreenId::SelectMap},
      {"小说家"_gb, 1, {"join Wolf", "free 小说家"_gb}, "", ScreenId::Connect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.row));
    // Clears the whole record first: the names are copied without a terminator, and a short one
    // such as "Bob" would otherwise keep the tail of the name before it.
    ChosenPlayer = PlayerRecord{};
    std::memcpy(ChosenPlayer.name, c.name.data(), c.name.size());
    Layer().sessions = {{"Wolf&arena&1&30", 1, 8}};
    Layer().calls.clear();
    ScreenState = ScreenId::SelectSession;
    screen_.ClearMessage();
    screen_.Refresh();
    // For row 0 no worker is started, so the wait inside ends at once.
    OkOn(c.row);
    EXPECT_EQ(Layer().calls, c.calls);
    EXPECT_EQ(std::string(screen_.Message()), c.message);
    EXPECT_EQ(ScreenState, c.state);
  }
}

// A join the session host turned away in the game's start comes back to the
// list with the host's word: why, and for the pace when to try again.
TEST_F(SessionListTest, AJoinTheHostTurnedAwaySaysWhyOnTheList) {
  struct Case {
    bool refused;
    NetJoinRefused word;
    const char* message;
  };
  // Only the refusal for pace uses the number, here the 31 seconds in its message. With no refusal
  // from the host the general failure message is shown.
  const Case cases[] = {
      {true, {NetJoinRefusal::Pace, 31}, "加入游戏过于频繁,请31秒后重新加入."_gb},
      {true, {NetJoinRefusal::NameInUse, 0}, "已有一个角色使用了相同的姓名,请换一个名字重新加入."_gb},
      {true, {NetJoinRefusal::NameNotMade, 0}, "这个名字不能使用,请换一个名字重新加入."_gb},
      {true, {NetJoinRefusal::Full, 0}, "游戏中只能容纳8个角色."_gb},
      {false, {}, "加入游戏失败."_gb},
  };
  for (const Case& c : cases) {
    Layer().refused = c.refused;
    Layer().refusal = c.word;
    screen_.ClearMessage();
    screen_.ShowJoinRefusal();
    EXPECT_STREQ(screen_.Message(), c.message) << static_cast<int>(c.word.reason);
  }
}

TEST_F(SessionListTest, RowZeroCreatesAGameUnderTheChosenCharactersName) {
  Layer().sessions = {{"Wolf&arena&1&30", 1, 8, 1}};
  screen_.Refresh();
  EXPECT_EQ(Rows(screen_.SessionList), "创建一个新的游戏|Wolf"_gb);
  // A session's details while it is selected, none on row 0.
  Select(screen_.SessionList, 1);
  screen_.Run();
  // The details come from the parsed name and the player counts: "1 / 8" is current and maximum,
  // and mode 1 gives the team mode's name.
  EXPECT_EQ(std::string(screen_.TracedTexts()), "创 建 或 选 择 游 戏|地图名字 :|arena|角色信息 :|1 / 8|游戏模式 :|组队模式|最大可杀人数 :|30"_gb);
  Select(screen_.SessionList, 0);
  screen_.Run();
  EXPECT_EQ(std::string(screen_.TracedTexts()), "创 建 或 选 择 游 戏"_gb);
  Click(screen_.OkBtn);
  screen_.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectMap);
  // Creating a game puts the chosen character's name into the session as its host, and asks
  // nothing of the session layer yet.
  EXPECT_STREQ(ChosenSession.hostName, "Tester");
  EXPECT_TRUE(Layer().calls.empty());
}

TEST_F(SessionListTest, AModeOutsideTheThreeShowsNoModeName) {
  Layer().sessions = {{"Wolf&arena&7&30", 1, 8, 1}};
  screen_.Refresh();
  Select(screen_.SessionList, 1);
  screen_.Run();
  // The mode's label is still drawn and its value is an empty text, hence the two bars in a row.
  EXPECT_EQ(std::string(screen_.TracedTexts()), "创 建 或 选 择 游 戏|地图名字 :|arena|角色信息 :|1 / 8|游戏模式 :||最大可杀人数 :|30"_gb);
}

TEST_F(SessionListTest, TheSelectionFollowsItsSessionAcrossRefreshes) {
  // Each session keeps its fourth value from list to list in this test, while its row and its
  // player count change.
  Layer().sessions = {{"Ant&arena&0&15", 1, 8, 1}, {"Bee&arena&1&20", 1, 8, 2}};
  screen_.Refresh();
  Select(screen_.SessionList, 2);
  // ChosenSession is filled when the screen handles the selection, so a frame has to pass first.
  screen_.Step();
  EXPECT_STREQ(ChosenSession.hostName, "Bee");
  // A session appears above: Bee moves down, and stays selected.
  Layer().sessions = {{"Cat&arena&0&15", 1, 8, 3}, {"Ant&arena&0&15", 1, 8, 1}, {"Bee&arena&1&20", 2, 8, 2}};
  screen_.Refresh();
  EXPECT_EQ(Rows(screen_.SessionList), "创建一个新的游戏|Cat|Ant|Bee"_gb);
  // Bee was on row 2 and the new session takes row 1, so the selection must move to 3 or it would
  // point at Ant.
  EXPECT_EQ(screen_.SessionList.Selected(), 3);
  EXPECT_STREQ(ChosenSession.hostName, "Bee");
  // The chosen session is read again along with the row: the count of players is the new 2, not
  // the 1 it was selected with.
  EXPECT_EQ(ChosenSession.curPlayers, 2);
  // OK joins Bee.
  Click(screen_.OkBtn);
  screen_.Step();
  // The join runs on a worker, so its calls are complete only after this wait.
  screen_.WaitForJoin();
  EXPECT_EQ(Layer().calls, (Strings{"join Bee", "free Tester"}));
  // Once it is gone the selection is row 0 and no session is chosen.
  ScreenState = ScreenId::SelectSession;
  Layer().sessions = {{"Ant&arena&0&15", 1, 8, 1}};
  screen_.Refresh();
  EXPECT_EQ(screen_.SessionList.Selected(), 0);
  EXPECT_STREQ(ChosenSession.hostName, "");
  // It does not come back selected when it returns.
  Layer().sessions = {{"Bee&arena&1&20", 1, 8, 2}, {"Ant&arena&0&15", 1, 8, 1}};
  screen_.Refresh();
  EXPECT_EQ(screen_.SessionList.Selected(), 0);
}

TEST_F(SessionListTest, RefreshAndBackClearTheMessage) {
  Layer().sessions = {{"Wolf&arena&1&30", 8, 8, 1}};
  screen_.Refresh();
  // The session is full, 8 of 8, so OK leaves a message without starting a join.
  OkOn(1);
  EXPECT_STRNE(screen_.Message(), "");
  Click(screen_.RefreshBtn);
  screen_.Step();
  EXPECT_STREQ(screen_.Message(), "");
  // The message is brought back so that BackBtn has one to clear.
  OkOn(1);
  Click(screen_.BackBtn);
  screen_.Step();
  EXPECT_STREQ(screen_.Message(), "");
  EXPECT_EQ(ScreenState, ScreenId::SelectPlayer);
}

// The refresh timer of a screen of the test's own.
TWvSelectSession* g_timed = nullptr;
// Atomic because the test's thread changes it while the join's worker reads it in a loop.
std::atomic<bool> g_holdJoin{false};

TEST_F(SessionListTest, TheTimerRefreshesOnlyInStateSevenAndNotDuringAJoin) {
  g_timed = &screen_;
  screen_.SetWindowHandle(plat::kFormWindow);
  // The lambda captures nothing and reaches the screen through the global pointer, which must be
  // set before the first change of state.
  ScreenStepTable().refreshTimer = [](bool on) { g_timed->EnableRefreshTimer(on); };
  // Goes through every state in turn, so the timer has to be set on entering state 7 and be gone
  // in the others.
  for (int state = 0; state < ScreenId::kCount; ++state) {
    ScreenSetState(state);
    EXPECT_EQ(plat::TimerIsSet(plat::kFormWindow, 100), state == ScreenId::SelectSession) << state;
  }
  ScreenSetState(ScreenId::SelectSession);
  Layer().sessions = {{"Wolf&arena&1&30", 1, 8, 1}};
  // 500 ms after it was set, not before.
  clock_->AdvanceMs(499);
  plat::RunDueTimers();
  EXPECT_EQ(Rows(screen_.SessionList), "");
  clock_->AdvanceMs(1);
  plat::RunDueTimers();
  EXPECT_EQ(Rows(screen_.SessionList), "创建一个新的游戏|Wolf"_gb);

  // While a join runs, the timer finds nothing to do and the queue waits.
  LobbyNetTable().joinSession = [](const SessionRecord&) {
    while (g_holdJoin.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  };
  g_holdJoin = true;
  Select(screen_.SessionList, 1);
  screen_.Step();
  Click(screen_.OkBtn);
  screen_.Step();
  // The checks below mean something only while the worker is held, so the test stops here if no
  // join is running.
  ASSERT_TRUE(screen_.Joining());
  // A different session than the one shown, so a refresh that got through would be seen as Fox in
  // the list.
  Layer().sessions = {{"Fox&arena&1&30", 1, 8, 2}};
  clock_->AdvanceMs(500);
  plat::RunDueTimers();
  // Three ways to refresh are tried during the join: the timer, a direct call and the button. None
  // may change the list, and only the button's press stays in the queue.
  screen_.Refresh();
  Click(screen_.RefreshBtn);
  screen_.Run();
  EXPECT_EQ(Rows(screen_.SessionList), "创建一个新的游戏|Wolf"_gb);
  // While joining, the wait message takes the place of the selected session's details.
  EXPECT_EQ(std::string(screen_.TracedTexts()), "创 建 或 选 择 游 戏|请等待, 正在加入游戏 ..."_gb);
  // The worker has to be let go before the wait, or the wait would never end.
  g_holdJoin = false;
  screen_.WaitForJoin();
  EXPECT_STREQ(screen_.Message(), "加入游戏失败."_gb);
  // The Refresh that waited is taken after the join.
  screen_.Step();
  EXPECT_EQ(Rows(screen_.SessionList), "创建一个新的游戏|Fox"_gb);
  ScreenSetState(ScreenId::SelectMap);
  EXPECT_FALSE(plat::TimerIsSet(plat::kFormWindow, 100));
}

TEST_F(SessionListTest, AddSessionParsesIntoTheRowAtTheCount) {
  TSessionTable& table = screen_.Sessions();
  // AddSession writes at the row the count names, so the test sets the count itself to choose the
  // row.
  table.count = 0;
  const char* name = "Wolf&Map1&1&30";
  // Both sides are pointers, so this checks that the same pointer comes back, not just equal text.
  EXPECT_EQ(screen_.AddSession(name), name);
  EXPECT_STREQ(table.rows[0].hostName, "Wolf");
  table.count = TSessionTable::kRows;
  // The row is emptied first, so that a name written into it by the next call would show.
  table.rows[31] = SessionRecord{};
  screen_.AddSession(name);  // a full table is left alone
  EXPECT_STREQ(table.rows[31].hostName, "");
}

// The list is filled by Enter and not by the set-up, so each test enters the screen after
// arranging the fake's connections.
class ConnectTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screen_.Init();
    ScreenState = ScreenId::SelectConnect;
  }
  TWvSelectConnect screen_;
};

TEST_F(ConnectTest, EveryEntryListsTheConnectionsOnce) {
  screen_.Enter();
  screen_.Enter();
  EXPECT_EQ(Layer().recreates, 2);
  // The second entry asks for the connections again and still ends with 2, not 4: the table is
  // rebuilt and not added to.
  EXPECT_EQ(screen_.Connections().count, 2);
  EXPECT_EQ(Rows(screen_.ConnectList), "TCP/IP|IPX");
}

TEST_F(ConnectTest, OkOpensTheSelectedConnectionOrSaysToCheckTheProtocols) {
  struct Case {
    Strings connections;
    std::int32_t row;
    Strings calls;
    bool opened;
  };
  // The fake opens TCP/IP and fails on IPX. With no connection at all nothing is opened, and the
  // message is the same as for a failed one.
  const Case cases[] = {
      {{"TCP/IP", "IPX"}, 0, {"init TCP/IP"}, true},
      {{"TCP/IP", "IPX"}, 1, {"init IPX"}, false},
      {{"TCP/IP", "IPX"}, 5, {"init TCP/IP"}, true},  // outside the table: row 0
      {{}, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Layer().connections = c.connections;
    Layer().calls.clear();
    ScreenState = ScreenId::SelectConnect;
    screen_.Enter();
    screen_.ConnectList.SetSelected(c.row);
    Click(screen_.OkBtn);
    screen_.Step();
    EXPECT_EQ(Layer().calls, c.calls);
    EXPECT_EQ(ScreenState, c.opened ? ScreenId::SelectPlayer : ScreenId::SelectConnect);
    EXPECT_STREQ(screen_.Message(), c.opened ? "" : "请检查相应的网络协议是否正确安装"_gb);
  }
  // The last case failed and left its message, which BackBtn has to clear on the way to the title.
  Click(screen_.BackBtn);
  screen_.Step();
  EXPECT_EQ(ScreenState, ScreenId::Title);
  EXPECT_STREQ(screen_.Message(), "");
}

class MapModeTest : public screentest::ScreenTest {
 protected:
  // The count is passed apart from the names, so a test can write more sections than the list
  // claims to have.
  void WriteMapList(const Strings& names, int count) {
    gamedata::IniText ini;
    ini.Section("Counts").Key("Count", count);
    for (std::size_t i = 0; i < names.size(); ++i) {
      char section[24];
      // The sections are numbered from Map000 with three digits; the number is the name's place in
      // the file, not its row on the screen.
      std::snprintf(section, sizeof section, "Map%03d", static_cast<int>(i));
      ini.Section(section).Key("Name", names[i]).Key("Comment", "a map");
    }
    dir_.Write("\\Net\\Maps\\MapInfo.ini", ini.Text());
  }
};

TEST_F(MapModeTest, TheMapListLeavesOutNamesThatNameNoMapAndOkNeedsAMap) {
  // Puts the real check of map names in place of the fixture's, since this test is about the names
  // it turns away.
  LobbyNetTable().isLocalMap = LobbyNetDefaults().isLocalMap;
  // The count of 5 ends the list before "hidden", the sixth name. Of the five read, the one with
  // dots only, the one with "&" and the one with a backslash are left out, and two remain.
  WriteMapList({"arena", "..", "a&b", "up\\down", "valley", "hidden"}, 5);
  TWvSelectMap screen;
  screen.Init();
  ASSERT_EQ(TWvSelectMap::ReadMapList(), 1);
  screen.Enter();
  EXPECT_EQ(Rows(screen.MapList), "arena|valley");
  EXPECT_EQ(screen.MapCount(), 2);
  ScreenState = ScreenId::SelectMap;
  // Row 1 counts among the maps shown: "valley" is the fifth name in the file but the second in
  // the list.
  screen.MapList.SetSelected(1);
  Click(screen.OkBtn);
  screen.Step();
  EXPECT_STREQ(ChosenSession.mapName, "valley");
  EXPECT_EQ(ScreenState, ScreenId::SelectMode);
  // Outside the list: the first map.
  ScreenState = ScreenId::SelectMap;
  screen.MapList.SetSelected(9);
  Click(screen.OkBtn);
  screen.Step();
  EXPECT_STREQ(ChosenSession.mapName, "arena");
  Click(screen.BackBtn);
  screen.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectSession);

  // No map list: nothing to choose, OK stays.
  std::remove((dir_.path() + "/Net/Maps/MapInfo.ini").c_str());
  // Empties the log first, so the line found below can only come from this failed read.
  DebugLogClear();
  TWvSelectMap empty;
  empty.Init();
  // ReadMapList is static and has already read two maps in this test; the empty list after it
  // shows that a failed read leaves none of them behind.
  EXPECT_EQ(TWvSelectMap::ReadMapList(), 0);
  empty.Enter();
  EXPECT_EQ(Rows(empty.MapList), "");
  EXPECT_NE(DebugLogText().find("Cant Load MapInfo.ini"), std::string::npos);
  ScreenState = ScreenId::SelectMap;
  Click(empty.OkBtn);
  empty.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectMap);
}

TEST_F(MapModeTest, TheBarSetsTheKillLimitAndItIsKeptFromGameToGame) {
  TWvSelectMode screen;
  screen.Init();
  EXPECT_EQ(Rows(screen.ModeList), "死亡模式|组队模式|追杀模式"_gb);
  EXPECT_EQ(screen.KillLimit(), 15);
  ScreenState = ScreenId::SelectMode;
  std::memcpy(ChosenSession.hostName, "Tester", 6);
  std::memcpy(ChosenSession.mapName, "arena", 5);
  // Five presses of the bar's right arrow: position 5, limit 20.
  screen.Step();
  for (int i = 0; i < 5; ++i) {
    MessageQueue.Post(0, WvMsgCode::LButtonDown, 180 + 264 + 8, 298, 0);
    MessageQueue.Post(0, WvMsgCode::LButtonUp, 180 + 264 + 8, 298, 0);
    // One frame for each press and release, so that every click is handled before the next: five
    // clicks move the position by five, and the limit from 15 to 20.
    screen.Step();
  }
  EXPECT_EQ(screen.ScrollBar.Position(), 5);
  EXPECT_EQ(screen.KillLimit(), 20);
  // A position from the mode list's own bar scrolls the list, not the
  // limit.
  MessageQueue.Post(screen.ModeList.ScrollBar().Id(), WvMsgCode::LobbyScrollChanged, 7, 0, 0);
  screen.Step();
  EXPECT_EQ(screen.ModeList.TopIndex(), 7);
  EXPECT_EQ(screen.KillLimit(), 20);
  screen.ModeList.SetTopIndex(0);
  screen.Run();
  EXPECT_EQ(std::string(screen.TracedTexts()), "选 择 游 戏 模 式|游戏结束上限为: 20 人"_gb);
  Click(screen.BackBtn);
  screen.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectMap);
  // Back again later: still 20. OK takes the selected mode (0 outside the
  // three) and creates the session.
  ScreenState = ScreenId::SelectMode;
  struct Case {
    std::int32_t row, mode;
    int created;
    std::int8_t state;
  };
  // Row 5 is outside the three modes and gives mode 0. The first case makes the creation fail: the
  // session is still asked for, but the screen stays.
  for (const Case c : {Case{1, 1, 0, ScreenId::SelectMode}, Case{2, 2, 1, ScreenId::Connect},
                       Case{5, 0, 1, ScreenId::Connect}}) {
    SCOPED_TRACE(c.row);
    ScreenState = ScreenId::SelectMode;
    Layer().createResult = c.created;
    Layer().calls.clear();
    screen.ModeList.SetSelected(c.row);
    Click(screen.OkBtn);
    screen.Step();
    EXPECT_EQ(Layer().calls, Strings{"create Tester&arena"});
    EXPECT_EQ(Layer().created.mode, c.mode);
    EXPECT_EQ(Layer().created.killLimit, 20);
    // The rules receive the mode and limit even in the case whose creation fails.
    EXPECT_EQ(Layer().rulesMode, c.mode);
    EXPECT_EQ(Layer().rulesLimit, 20);
    EXPECT_EQ(ScreenState, c.state);
  }
  EXPECT_EQ(screen.KillLimit(), 20);
  // A map whose files do not load creates no session: the screen stays.
  std::memcpy(ChosenSession.mapName, "Broken", 7);
  ScreenState = ScreenId::SelectMode;
  Layer().createResult = 1;
  Layer().calls.clear();
  Click(screen.OkBtn);
  screen.Step();
  // The fake would accept the session, yet it is never asked: the map is tried before the session
  // is created.
  EXPECT_EQ(Layer().calls, Strings{});
  EXPECT_EQ(ScreenState, ScreenId::SelectMode);
}

}  // namespace
