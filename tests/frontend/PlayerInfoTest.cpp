// The character list and its file "PlayerInfo.ini", the name rule, the
// login name's row and the creation screen.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "frontend/CreatePlayer.h"
#include "frontend/PlayerName.h"
#include "frontend/ScreenFixture.h"
#include "frontend/SelectPlayer.h"
#include "net/Chat.h"
#include "net/PinYin.h"
#include "platform/common/Internal.h"

namespace {

using Strings = std::vector<std::string>;
constexpr char kFile[] = "\\Net\\Player\\PlayerInfo.ini";

TEST(PlayerName, OneRuleForTypedSavedAndLoginNames) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"Wolf", true},
      {" a b ", true},
      {"浪子"_gb, true},
      {std::string(31, 'x'), true},
      {std::string(15, 'x') + "剑客"_gb + std::string(12, 'y'), true},
      {"", false},
      {std::string(32, 'x'), false},
      {"   ", true},
      {"a\tb", false},
      {"a\x01", false},
      {"a\x7F", false},
      {"a&b", false},
      {"\x80\xA1", false},
      {"\xA1\x80", false},
      {"\xFF\xA1", false},
      {"ab\xA1", false},
      {"\xA1" "A", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidPlayerName(c.name), c.valid) << c.name;
}

class PlayerListTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    plat::internal::SetUserName(true, "tester");
    ScreenState = ScreenId::SelectPlayer;
    std::filesystem::create_directories(dir_.path() + "/Net/Player");
  }
  void TearDown() override {
    plat::internal::SetUserName(false, "");
    ScreenTest::TearDown();
  }

  std::string FileText() const { return dir_.Read("Net/Player/PlayerInfo.ini"); }
  bool FileExists() const { return dir_.Exists("Net/Player/PlayerInfo.ini"); }
  // A list written as the program writes it.
  void WriteList(const std::vector<std::pair<std::string, int>>& players) {
    gamedata::IniText ini;
    ini.Section("Init").Key("Count", static_cast<long long>(players.size()));
    for (std::size_t i = 0; i < players.size(); ++i) {
      char section[24];
      std::snprintf(section, sizeof section, "Player%03d", static_cast<int>(i));
      ini.Section(section).Key("Name", players[i].first).Key("Type", players[i].second);
    }
    dir_.Write(kFile, ini.Text());
  }
  static Strings Saved(const TWvSelectPlayer& s) {
    Strings out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(std::string(s.Saved(i).name) + "/" + std::to_string(s.Saved(i).type));
    return out;
  }
  static PlayerRecord Record(const std::string& name, int type) {
    PlayerRecord p;
    std::memcpy(p.name, name.data(), std::min<std::size_t>(name.size(), 31));
    p.type = type;
    return p;
  }
};

TEST_F(PlayerListTest, TheListIsReadBackAsItWasSaved) {
  const std::string longName = std::string(29, 'z') + "侠"_gb;
  TWvSelectPlayer first;
  first.Init();
  first.Enter();
  for (const auto& [name, type] : std::vector<std::pair<std::string, int>>{
           {"Wolf", 0}, {"女侠"_gb, 1}, {"a=b;[c]", 2}, {" lead", 3}, {longName, 1}}) {
    ASSERT_EQ(first.AddPlayer(Record(name, type)), 1);
  }
  ASSERT_EQ(first.SavePlayerInfo(), 1);
  EXPECT_FALSE(first.Changed());
  DebugLogClear();

  TWvSelectPlayer second;
  second.Init();
  second.Enter();
  EXPECT_EQ(Saved(second), (Strings{"Wolf/0", "女侠/1"_gb, "a=b;[c]/2", " lead/3", longName + "/1"}));
  EXPECT_EQ(Rows(second.PlayerList), "创建一个新的角色|tester|Wolf|女侠|a=b;[c]| lead|"_gb + longName);
  EXPECT_EQ(DebugLogText(), "");
}

// A name that holds what a chat line puts between a name and its words
// plays in no game (SessionListTest), but the creation screen makes it: the
// list keeps it whole, and it is chosen as any other.
TEST_F(PlayerListTest, ANameThatWouldSpeakForAnotherStaysInTheList) {
  const std::string speaker = "Alice 说 : gg"_gb;
  WriteList({{speaker, 1}, {"Bob", 2}});
  const std::string text = FileText();
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  EXPECT_EQ(Saved(screen), (Strings{speaker + "/1", "Bob/2"}));
  EXPECT_EQ(screen.Notice(), "");
  EXPECT_EQ(DebugLogText(), "");
  screen.PlayerList.SetSelected(2);
  Click(screen.OkBtn);
  screen.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectSession);
  EXPECT_EQ(std::string(ChosenPlayer.name), speaker);
  EXPECT_EQ(screen.SavePlayerInfo(), 1);
  EXPECT_EQ(FileText(), text);
  EXPECT_FALSE(dir_.Exists("Net/Player/PlayerInfo.ini.kept-1"));
}

TEST_F(PlayerListTest, DeletingTheSecondOfThreeLeavesTwoSectionsInOrder) {
  WriteList({{"Ant", 0}, {"Bee", 1}, {"Cat", 2}});
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  screen.PlayerList.SetSelected(3);
  Click(screen.DeleteBtn);
  screen.Step();
  EXPECT_EQ(Saved(screen), (Strings{"Ant/0", "Cat/2"}));
  EXPECT_EQ(Rows(screen.PlayerList), "创建一个新的角色|tester|Ant|Cat"_gb);
  EXPECT_EQ(screen.PlayerList.Selected(), 3);
  TMyIniFile ini;
  ASSERT_EQ(ini.Open(kFile), 1);
  EXPECT_EQ(ini.ReadInteger("Init", "Count", -1), 2);
  EXPECT_EQ(ini.ReadString("Player000", "Name", ""), "Ant");
  EXPECT_EQ(ini.ReadString("Player001", "Name", ""), "Cat");
  EXPECT_EQ(ini.ReadInteger("Player001", "Type", -1), 2);
  EXPECT_EQ(ini.ReadString("Player002", "Name", "none"), "none");
  // Rows 0 and 1 are no saved characters: Delete does nothing there.
  for (const int row : {0, 1, 4}) {
    screen.PlayerList.SetSelected(row);
    Click(screen.DeleteBtn);
    screen.Step();
    EXPECT_EQ(screen.Count(), 2) << row;
  }
}

TEST_F(PlayerListTest, TheCountIsWhatWasTakenFromTheFirstCountSectionsAtMost32) {
  struct Case {
    const char* what;
    std::string count;
    std::vector<int> sections;  // the sections present, each named after its number
    Strings saved;
    std::string log;  // a list shorter than its Count is said in the log
    bool kept;        // a save would not write every line back: the file is kept
  };
  std::vector<int> all(40);
  for (int i = 0; i < 40; ++i) all[i] = i;
  Strings first32;
  for (int i = 0; i < 32; ++i) first32.push_back("P" + std::to_string(i) + "/" + std::to_string(i % 4));
  const Case cases[] = {
      {"Count 1000", "1000", {0, 1, 2}, {"P0/0", "P1/1", "P2/2"}, "PlayerInfo.ini: Count 1000, 3 characters read",
       true},
      {"Count -5", "-5", {0, 1, 2}, {}, "", true},
      {"no number", "many", {0, 1}, {}, "", true},
      {"gaps", "4", {0, 2, 3}, {"P0/0", "P2/2", "P3/3"}, "PlayerInfo.ini: Count 4, 3 characters read", true},
      {"fewer than present", "2", {0, 1, 2}, {"P0/0", "P1/1"}, "", true},
      {"40 present", "40", all, first32, "PlayerInfo.ini: Count 40, 32 characters read", true},
      {"none", "0", {}, {}, "", false},
  };
  const std::string kept = dir_.path() + "/Net/Player/PlayerInfo.ini.kept-1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gamedata::IniText ini;
    ini.Section("Init").Key("Count", c.count);
    for (const int i : c.sections) {
      char section[24];
      std::snprintf(section, sizeof section, "Player%03d", i);
      ini.Section(section).Key("Name", "P" + std::to_string(i)).Key("Type", i % 4);
    }
    dir_.Write(kFile, ini.Text());
    std::filesystem::remove(kept);
    DebugLogClear();
    TWvSelectPlayer screen;
    screen.Init();
    screen.Enter();
    EXPECT_EQ(Saved(screen), c.saved);
    EXPECT_EQ(DebugLogText().find(" does not read back whole (") != std::string::npos, c.kept) << DebugLogText();
    EXPECT_EQ(screen.PlayerList.Rows().Count, 2 + static_cast<int>(c.saved.size()));
    const std::string log = DebugLogText();
    if (c.log.empty()) {
      EXPECT_EQ(log.find("characters read"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(c.log + "\r\n"), std::string::npos) << log;
    }
    // A full list creates no more; a short one takes one more, saved as
    // sections 0 to Count - 1.
    screen.PlayerList.SetSelected(0);
    Click(screen.OkBtn);
    ScreenState = ScreenId::SelectPlayer;
    screen.Step();
    EXPECT_EQ(ScreenState, c.saved.size() < 32 ? ScreenId::CreatePlayer : ScreenId::SelectPlayer);
    if (!c.saved.empty()) {
      screen.PlayerList.SetSelected(2);
      Click(screen.DeleteBtn);
      screen.Step();
      TMyIniFile saved;
      ASSERT_EQ(saved.Open(kFile), 1);
      EXPECT_EQ(saved.ReadInteger("Init", "Count", -1), static_cast<int>(c.saved.size()) - 1);
      char last[32];
      std::snprintf(last, sizeof last, "Player%03d", static_cast<int>(c.saved.size()) - 1);
      EXPECT_EQ(saved.ReadString(last, "Name", "none"), "none");
    } else {
      ASSERT_EQ(screen.SavePlayerInfo(), 1);
    }
    // The file as it was, beside the new list, when it held more than was
    // taken.
    EXPECT_EQ(std::filesystem::exists(kept), c.kept);
    if (c.kept) {
      EXPECT_EQ(dir_.Read("Net/Player/PlayerInfo.ini.kept-1"), ini.Text());
    }
  }
}

// A list saved by an editor that starts its files with a UTF-8 byte-order
// mark reads whole, and the next save keeps every character (without the
// mark).
TEST_F(PlayerListTest, AListWithAByteOrderMarkKeepsEveryCharacterThroughASave) {
  WriteList({{"Ant", 0}, {"女侠"_gb, 1}, {"Cat", 2}});
  dir_.Write(kFile, "\xEF\xBB\xBF" + FileText());
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  EXPECT_EQ(Saved(screen), (Strings{"Ant/0", "女侠/1"_gb, "Cat/2"}));
  ASSERT_EQ(screen.AddPlayer(Record("Dog", 3)), 1);
  ASSERT_EQ(screen.SavePlayerInfo(), 1);
  EXPECT_EQ(FileText().substr(0, 6), "[Init]");
  TWvSelectPlayer again;
  again.Init();
  again.Enter();
  EXPECT_EQ(Saved(again), (Strings{"Ant/0", "女侠/1"_gb, "Cat/2", "Dog/3"}));
  EXPECT_EQ(DebugLogText().find("characters read"), std::string::npos) << DebugLogText();
}

// A list that does not read back whole is kept once, as soon as it is read
// (a second name for it: the list itself stays as it was), however often
// it is read again; a later one takes the next free name; a keep that
// cannot be made stops the save, which says why, and loses nothing.
TEST_F(PlayerListTest, AListThatDoesNotReadBackWholeIsKeptOnceAndNeverOverwritten) {
  const std::string kept = "Net/Player/PlayerInfo.ini.kept-";
  const std::string utf16("[\0I\0n\0i\0t\0]\0", 12);
  dir_.Write(kFile, utf16);
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  EXPECT_EQ(screen.Count(), 0);
  const std::string path = dir_.path() + "/Net/Player/PlayerInfo.ini";
  EXPECT_NE(DebugLogText().find("PlayerInfo.ini: " + path +
                                " does not read back whole (NUL bytes: UTF-16 text, not GB2312)\r\n"
                                "PlayerInfo.ini: the old list is kept as " + path + ".kept-1\r\n"),
            std::string::npos)
      << DebugLogText();
  EXPECT_EQ(dir_.Read(kept + "1"), utf16);
  EXPECT_EQ(FileText(), utf16);
  screen.Enter();
  EXPECT_FALSE(dir_.Exists(kept + "2"));  // the same file, kept already
  ASSERT_EQ(screen.AddPlayer(Record("Ant", 1)), 1);
  DebugLogClear();
  ASSERT_EQ(screen.SavePlayerInfo(), 1);
  EXPECT_EQ(dir_.Read(kept + "1"), utf16);
  EXPECT_FALSE(dir_.Exists(kept + "2"));
  EXPECT_EQ(DebugLogText(), "");
  // The new list reads whole: later saves keep nothing more.
  ASSERT_EQ(screen.AddPlayer(Record("Bee", 2)), 1);
  ASSERT_EQ(screen.SavePlayerInfo(), 1);
  screen.Enter();
  screen.PlayerList.SetSelected(2);
  Click(screen.DeleteBtn);
  screen.Step();
  EXPECT_FALSE(dir_.Exists(kept + "2"));
  EXPECT_EQ(Saved(screen), (Strings{"Bee/2"}));

  // Damaged again: the next name, the first copy stays.
  const std::string twice = "\xEF\xBB\xBF" + FileText();
  dir_.Write(kFile, "\xEF\xBB\xBF" + twice);
  screen.Enter();
  ASSERT_EQ(screen.AddPlayer(Record("Cat", 3)), 1);
  ASSERT_EQ(screen.SavePlayerInfo(), 1);
  EXPECT_EQ(dir_.Read(kept + "1"), utf16);
  EXPECT_EQ(dir_.Read(kept + "2"), "\xEF\xBB\xBF" + twice);

  // Every name for a copy taken: the save says why and leaves the file.
  const std::string damaged = "[Init]\r\nCount=0\r\n\r\n[Player000]\r\nName=Dog\r\n";
  dir_.Write(kFile, damaged);
  for (int n = 3; n <= kMaxKeptCopies; ++n) dir_.Write(kept + std::to_string(n), "");
  DebugLogClear();
  screen.Enter();
  EXPECT_NE(DebugLogText().find("PlayerInfo.ini: the old list cannot be kept (every name for a kept copy is taken), "
                                "so no new list can be saved\r\n"),
            std::string::npos)
      << DebugLogText();
  ASSERT_EQ(screen.AddPlayer(Record("Eel", 0)), 1);
  DebugLogClear();
  EXPECT_EQ(screen.SavePlayerInfo(), 0);
  EXPECT_EQ(FileText(), damaged);
  EXPECT_TRUE(screen.Changed());
  EXPECT_NE(DebugLogText().find("PlayerInfo.ini: the old list cannot be kept (every name for a kept copy is taken), "
                                "so the list is not saved\r\n"),
            std::string::npos)
      << DebugLogText();
}

// Three characters as the program writes them, and the forms the list
// takes when a hand, an editor or a cut damaged it: whatever the reader
// takes, a save keeps every character that stood in the file, in the new
// list or in the copy kept beside it; a list it writes back line for line
// is not kept.
TEST_F(PlayerListTest, EveryCharacterOfADamagedListSurvivesASaveInTheListOrItsKeptCopy) {
  const std::string good =
      "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\n[Player001]\r\nName=Bee\r\nType=2\r\n\r\n"
      "[Player002]\r\nName=Cat\r\nType=3\r\n\r\n";
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string bee = "[Player001]";
  struct Case {
    const char* what;
    std::string text;
    bool kept;
  };
  const Case cases[] = {
      {"a trailing blank", with(bee, bee + " "), true},
      {"a trailing tab", with(bee, bee + "\t"), true},
      {"a leading blank", with(bee, " " + bee), true},
      {"a character after ]", with(bee, bee + "x"), true},
      {"no ]", with(bee, "[Player001"), true},
      {"no [", with(bee, "Player001]"), true},
      {"a ; before it", with(bee, ";" + bee), true},
      {"a byte-order mark in the middle", with(bee, "\xEF\xBB\xBF" + bee), true},
      {"full-width brackets", with(bee, "［Player001］"_gb), true},
      {"the line gone", with(bee + "\r\n", ""), true},
      {"the line gone, the rest renumbered",
       "[Init]\r\nCount=2\r\n\r\n[Player000]\r\nName=Ant\r\nType=1\r\n\r\nName=Bee\r\nType=2\r\n\r\n"
       "[Player001]\r\nName=Cat\r\nType=3\r\n\r\n",
       true},
      {"Bee typed into Ant's section", with("Type=1\r\n\r\n[Player001]\r\n", "Type=1\r\n"), true},
      {"a second Name in a section", with("Name=Ant\r\n", "Name=Ant\r\nName=Eel\r\n"), true},
      {"Count 3 with two sections", with("[Player002]\r\nName=Cat\r\nType=3\r\n", ""), true},
      {"Count 2 with three sections", with("Count=3", "Count=2"), true},
      {"class 7", with("Type=2", "Type=7"), true},
      {"class -1", with("Type=2", "Type=-1"), true},
      {"class 2x", with("Type=2", "Type=2x"), true},
      {"a key of its own", with("Type=2\r\n", "Type=2\r\nLevel=9\r\n"), true},
      {"a key of its own in Init", with("Count=3\r\n", "Count=3\r\nVersion=2\r\n"), true},
      {"a section of its own", good + "[Options]\r\nSound=1\r\n", true},
      {"a Name before any section", "Name=Eel\r\n" + good, true},
      {"a Name with a blank before it", with("Name=Bee", " Name=Bee"), true},
      {"a line without =", with("Type=2\r\n", "Type=2\r\nBee was here\r\n"), true},
      // Read and written back as the same list.
      {"as the program writes it", good, false},
      {"LF lines", "[Init]\nCount=1\n[Player000]\nName=Ant\nType=1\n", false},
      {"CR lines, no last line end", "[Init]\rCount=1\r[Player000]\rName=Ant\rType=1", false},
      {"other letter cases", with("[Player001]\r\nName=Bee\r\nType", "[PLAYER001]\r\nname=Bee\r\nTYPE"), false},
      {"blanks around a number", with("Type=2", "Type= 2 "), false},
      {"comments and blank lines", with("Name=Bee\r\n", ";a note\r\n  \r\nName=Bee\r\n\t\r\n"), false},
      {"a byte-order mark at the start", "\xEF\xBB\xBF" + good, false},
      {"no class", with("Type=2\r\n", ""), false},
      {"the same line twice", with("Type=2\r\n", "Type=2\r\nType=2\r\n"), false},
  };
  const std::string keptName = "Net/Player/PlayerInfo.ini.kept-1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write(kFile, c.text);
    std::filesystem::remove(dir_.path() + "/" + keptName);
    DebugLogClear();
    TWvSelectPlayer screen;
    screen.Init();
    screen.Enter();
    ASSERT_EQ(screen.AddPlayer(Record("Dog", 0)), 1);
    ASSERT_EQ(screen.SavePlayerInfo(), 1) << DebugLogText();
    TWvSelectPlayer again;
    again.Init();
    again.Enter();
    const Strings saved = Saved(again);
    EXPECT_EQ(saved.back(), "Dog/0");
    const bool kept = dir_.Exists(keptName);
    EXPECT_EQ(kept, c.kept) << DebugLogText();
    if (kept) {
      EXPECT_EQ(dir_.Read(keptName), c.text);
      EXPECT_NE(DebugLogText().find(" does not read back whole ("), std::string::npos) << DebugLogText();
      continue;
    }
    // Not kept: every character of the file is in the new list.
    for (const std::string name : {"Ant", "Bee", "Cat"}) {
      if (c.text.find("Name=" + name) == std::string::npos) continue;
      EXPECT_NE(std::find_if(saved.begin(), saved.end(), [&](const std::string& p) { return p.rfind(name + "/", 0) == 0; }),
                saved.end())
          << name;
    }
  }
}

// The screen says in a line of its own that the list did not read back
// whole and where it is kept, or that no new character can be saved when
// it cannot be kept; a whole list shows no line.
TEST_F(PlayerListTest, TheScreenSaysWhereADamagedListIsKeptOrThatNoNewCharacterCanBeSaved) {
  const std::string utf16("[\0I\0n\0i\0t\0]\0", 12);
  const std::string kept = "Net/Player/PlayerInfo.ini.kept-";
  const std::string keptLine = "角色列表未能完整读出, 原文件已另存为 PlayerInfo.ini.kept-"_gb;
  struct Case {
    const char* what;
    void (*plant)(testsupport::TempDir& dir, const std::string& file, const std::string& utf16);
    std::string line;  // empty: none
  };
  const Case cases[] = {
      {"a whole list", [](testsupport::TempDir& dir, const std::string& file, const std::string&) {
         dir.Write(file, "[Init]\r\nCount=0\r\n");
       }, ""},
      {"no list", [](testsupport::TempDir&, const std::string&, const std::string&) {}, ""},
      {"a list in UTF-16", [](testsupport::TempDir& dir, const std::string& file, const std::string& text) {
         dir.Write(file, text);
       }, keptLine + "1"},
      {"the first names taken", [](testsupport::TempDir& dir, const std::string& file, const std::string& text) {
         dir.Write(file, text);
         dir.Write(file + ".kept-1", "other");
         dir.Write(file + ".kept-2", "other");
       }, keptLine + "3"},
      {"a folder in its place", [](testsupport::TempDir& dir, const std::string& file, const std::string&) {
         dir.Write(file + "/inside", "");
       }, "角色列表未能完整读出, 保存新角色前原文件将另存"_gb},
      {"every name for a copy taken", [](testsupport::TempDir& dir, const std::string& file, const std::string& text) {
         dir.Write(file, text);
         for (int n = 1; n <= kMaxKeptCopies; ++n) dir.Write(file + ".kept-" + std::to_string(n), "");
       }, "角色列表未能完整读出, 又无法另存, 新角色不能保存"_gb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path() + "/Net/Player");
    std::filesystem::create_directories(dir_.path() + "/Net/Player");
    c.plant(dir_, "Net/Player/PlayerInfo.ini", utf16);
    TWvSelectPlayer screen;
    screen.Init();
    screen.Enter();
    EXPECT_EQ(screen.Notice(), c.line);
    screen.Draw();
    const std::string texts = screen.TracedTexts();
    EXPECT_EQ(texts, "选 择 角 色"_gb + (c.line.empty() ? "" : "|" + c.line));
  }
}

TEST_F(PlayerListTest, EntriesThatBreakTheNameRuleAreLeftOutAndOddClassesReadAsZero) {
  const std::string names[] = {"", "a&b", "a\x01z", "a\x7Fz", std::string(32, 'x'), "\x80\xA1", "ab\xA1", "   "};
  gamedata::IniText ini;
  ini.Section("Init").Key("Count", 12);
  int i = 0;
  for (const std::string& name : names) {
    char section[24];
    std::snprintf(section, sizeof section, "Player%03d", i++);
    ini.Section(section).Key("Name", name).Key("Type", 1);
  }
  ini.Section("Player008").Key("Name", "Good").Key("Type", 7);
  ini.Section("Player009").Key("Name", "Fair").Key("Type", -1);
  ini.Section("Player010").Key("Name", "Kept").Key("Type", 3);
  ini.Section("Player011").Key("Name", "NoType");
  dir_.Write(kFile, ini.Text());
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  EXPECT_EQ(Saved(screen), (Strings{"   /1", "Good/0", "Fair/0", "Kept/3", "NoType/0"}));
  // One log line for each entry left out.
  const std::string log = DebugLogText();
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = log.find("left out", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 7u) << log;
}

TEST_F(PlayerListTest, AMissingFileListsRowsZeroAndOneAndKeepsWhatIsInMemory) {
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  EXPECT_EQ(Rows(screen.PlayerList), "创建一个新的角色|tester"_gb);
  EXPECT_NE(DebugLogText().find("Cant Load PlayerInfo.ini"), std::string::npos);
  EXPECT_FALSE(FileExists());
  // The first save makes the file.
  screen.AddPlayer(Record("Wolf", 2));
  ASSERT_EQ(screen.SaveIfChanged(), 1);
  ASSERT_TRUE(FileExists());
  std::remove((dir_.path() + "/Net/Player/PlayerInfo.ini").c_str());
  screen.Enter();
  EXPECT_EQ(Rows(screen.PlayerList), "创建一个新的角色|tester|Wolf"_gb);
}

TEST_F(PlayerListTest, OkChoosesByRow) {
  WriteList({{"Ant", 3}, {"Bee", 1}});
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  struct Case {
    std::int32_t row;
    std::int8_t state;
    std::string name;
    int type;
  };
  const Case cases[] = {
      {1, ScreenId::SelectSession, "tester", 0},
      {3, ScreenId::SelectSession, "Bee", 1},
      {2, ScreenId::SelectSession, "Ant", 3},
      {4, ScreenId::SelectPlayer, "unchanged", 2},  // past the count
      {0, ScreenId::CreatePlayer, "unchanged", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ScreenState = ScreenId::SelectPlayer;
    ChosenPlayer = Record("unchanged", 2);
    screen.PlayerList.SetSelected(c.row);
    Click(screen.OkBtn);
    screen.Step();
    EXPECT_EQ(ScreenState, c.state);
    EXPECT_EQ(std::string(ChosenPlayer.name), c.name);
    EXPECT_EQ(ChosenPlayer.type, c.type);
  }
}

TEST_F(PlayerListTest, TheLoginNameTakesRowOneWhenItKeepsTheRuleIn14Bytes) {
  struct Case {
    std::string login, row;
  };
  const Case cases[] = {
      {"abcdefghijklmn", "abcdefghijklmn"},
      {"abcdefghijklmno", "Dondon"},
      {"", "Dondon"},
      {"a&b", "Dondon"},
      {"\xE4\xB8\xAD", "Dondon"},  // UTF-8, not GB2312
  };
  for (const Case& c : cases) {
    plat::internal::SetUserName(true, c.login);
    TWvSelectPlayer screen;
    screen.Init();
    screen.Enter();
    EXPECT_STREQ(screen.UserName(), c.row.c_str()) << c.login;
    EXPECT_EQ(std::string(screen.PlayerList.Rows()[1]), c.row);
  }
}

TEST_F(PlayerListTest, BackSavesOnlyAChangedList) {
  // A file the program did not write, with an entry it leaves out.
  const std::string odd = "[Init]\r\nCount=3\r\n\r\n[Player000]\r\nName=Ant\r\n\r\n[Player002]\r\nName=a&b\r\n";
  dir_.Write(kFile, odd);
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  Click(screen.BackBtn);
  screen.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectConnect);
  EXPECT_EQ(FileText(), odd);
  EXPECT_EQ(screen.SaveIfChanged(), 1);
  EXPECT_EQ(FileText(), odd);
  screen.AddPlayer(Record("Bee", 1));
  ScreenState = ScreenId::SelectPlayer;
  Click(screen.BackBtn);
  screen.Step();
  EXPECT_NE(FileText(), odd);
  TWvSelectPlayer again;
  again.Init();
  again.Enter();
  EXPECT_EQ(Saved(again), (Strings{"Ant/0", "Bee/1"}));
}

TEST_F(PlayerListTest, AFailedWriteKeepsTheOldFileAndTheChange) {
  WriteList({{"Ant", 0}});
  const std::string before = FileText();
  TWvSelectPlayer screen;
  screen.Init();
  screen.Enter();
  screen.AddPlayer(Record("Bee", 1));
  // Files may grow to 16 bytes: the list does not fit.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int saved = screen.SavePlayerInfo();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(FileText(), before);
  EXPECT_TRUE(screen.Changed());
  // Entering the list again while the write still fails keeps the change
  // in memory rather than the older file.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::signal(SIGXFSZ, SIG_IGN);
  screen.Enter();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(Saved(screen), (Strings{"Ant/0", "Bee/1"}));
  EXPECT_EQ(Rows(screen.PlayerList), "创建一个新的角色"_gb + std::string("|") + screen.UserName() + "|Ant|Bee");
  // The change is written at the next chance: the next entry.
  screen.Enter();
  EXPECT_FALSE(screen.Changed());
  EXPECT_NE(FileText(), before);
  TWvSelectPlayer again;
  again.Init();
  again.Enter();
  EXPECT_EQ(Saved(again), (Strings{"Ant/0", "Bee/1"}));
}

class CreateTest : public PlayerListTest {
 protected:
  void SetUp() override {
    PlayerListTest::SetUp();
    // The creation screen adds to the program's own list (its widgets are
    // not needed here).
    SelectPlayer.Enter();
    screen_.Init();
    ScreenState = ScreenId::CreatePlayer;
    DebugLogClear();
  }
  void TearDown() override {
    while (SelectPlayer.Count() > 0) {
      SelectPlayer.PlayerList.SetSelected(2);
      Click(SelectPlayer.DeleteBtn);
      SelectPlayer.Step();
    }
    PlayerListTest::TearDown();
  }
  void Erase() {
    for (int i = 0; i < 20; ++i) Key(14);
    screen_.Step();
  }
  TWvCreatePlayer screen_;
};

TEST_F(CreateTest, OkSavesTheNewCharacterWithItsNameAndClass) {
  struct Case {
    std::vector<std::int32_t> keys;
    std::int32_t row;
    std::string name;
    int type;
  };
  const Case cases[] = {
      {{}, 2, "Dondon", 2},                 // an empty field
      {{57, 57}, 1, "  ", 1},               // blanks alone are a name
      {{17, 24, 38, 33}, 3, "wolf", 3},     // w o l f
      {{17, 24}, 4, "wo", 0},               // a row outside the four
      {{17}, -1, "w", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenState = ScreenId::CreatePlayer;
    Erase();
    for (const std::int32_t k : c.keys) Key(k);
    screen_.CharactorList.SetSelected(c.row);
    Click(screen_.OkBtn);
    screen_.Step();
    EXPECT_EQ(ScreenState, ScreenId::SelectSession);
    EXPECT_EQ(std::string(ChosenPlayer.name), c.name);
    EXPECT_EQ(ChosenPlayer.type, c.type);
    ASSERT_GT(SelectPlayer.Count(), 0);
    const PlayerRecord& last = SelectPlayer.Saved(SelectPlayer.Count() - 1);
    EXPECT_EQ(std::string(last.name), c.name);
    EXPECT_FALSE(SelectPlayer.Changed()) << "saved";
  }
  TWvSelectPlayer reread;
  reread.Init();
  reread.Enter();
  EXPECT_EQ(reread.Count(), 5);
}

TEST_F(CreateTest, WithThirtyTwoSavedOkGoesOnWithoutAddingOne) {
  for (int i = 0; i < 32; ++i) ASSERT_EQ(SelectPlayer.AddPlayer(Record("P" + std::to_string(i), 0)), 1);
  EXPECT_EQ(SelectPlayer.AddPlayer(Record("more", 0)), 0);
  ChosenPlayer = Record("before", 1);
  Click(screen_.OkBtn);
  screen_.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectSession);
  EXPECT_EQ(SelectPlayer.Count(), 32);
  EXPECT_STREQ(ChosenPlayer.name, "before");
  Click(screen_.BackBtn);
  screen_.Step();
  EXPECT_EQ(ScreenState, ScreenId::SelectPlayer);
}

TEST_F(CreateTest, CapsLockShiftsTheKeysAndShiftOpensThePinYinBoxConsumingTheKey) {
  Erase();
  Key(17);
  Key(TWvCreatePlayer::kCapsLock);
  Key(17);
  screen_.Step();
  EXPECT_EQ(Chat.ShiftKeys(), 1);
  EXPECT_STREQ(screen_.PlayerName.Text(), "wW");
  Key(TWvCreatePlayer::kCapsLock);
  screen_.Step();
  EXPECT_EQ(Chat.ShiftKeys(), 0);

  // Shift with any key switches the box on (at the screen's place, writing
  // into the screen's result) and the key types nothing; again, off.
  Key(42, WvModifier::Shift);
  screen_.Step();
  EXPECT_TRUE(screen_.PinYinOn());
  EXPECT_EQ(PinYin.X(), 75);
  EXPECT_EQ(PinYin.Y(), 285);
  EXPECT_STREQ(screen_.PlayerName.Text(), "wW");
  // While it is on the box takes its keys first: a letter goes to it, the
  // Shift key itself switches it off.
  Key(30, WvModifier::Shift);
  screen_.Step();
  EXPECT_TRUE(screen_.PinYinOn());
  EXPECT_STREQ(PinYin.Typed(), "a");
  Key(42, WvModifier::Shift);
  screen_.Step();
  EXPECT_FALSE(screen_.PinYinOn());
  EXPECT_STREQ(screen_.PlayerName.Text(), "wW");
  // What the box hands over joins the name at the next draw, then the
  // result is empty again.
  std::strcpy(screen_.PinYinResult(), "剑客"_gb);
  screen_.Draw();
  EXPECT_EQ(std::string(screen_.PlayerName.Text()), "wW剑客"_gb);
  EXPECT_STREQ(screen_.PinYinResult(), "");
  // A box another owner left on is not this screen's.
  char other[50] = {};
  PinYin.SetOutput(other, 50);
  PinYin.SetActive(true);
  EXPECT_FALSE(screen_.PinYinOn());
}

TEST_F(CreateTest, ThePinyinBoxsWordsJoinTheNameOnlyOnceEnterHandsThemOver) {
  ASSERT_EQ(PinYin.LoadTable("2\r\nni" + std::string("你"_gb) + "\r\nni" + "尼"_gb + "\r\n"), 1);
  Erase();
  Key(17);  // w
  Key(42, WvModifier::Shift);
  Key(49);  // n
  Key(23);  // i
  Key(57);  // Space: the first word
  screen_.Step();
  screen_.Draw();
  EXPECT_TRUE(screen_.PinYinOn());
  EXPECT_STREQ(PinYin.Composed(), "你"_gb);
  EXPECT_STREQ(screen_.PlayerName.Text(), "w") << "not before Enter";
  Key(28);  // Enter hands the words over
  screen_.Step();
  screen_.Draw();
  EXPECT_EQ(std::string(screen_.PlayerName.Text()), "w" + std::string("你"_gb));
  EXPECT_STREQ(screen_.PinYinResult(), "");
  PinYin.LoadTable("0\r\n");
}

TEST_F(PlayerListTest, AClassShowsThePortraitOfItsFile) {
  for (int type = 0; type < 4; ++type) {
    WriteSolid("\\mpc\\ui\\Common\\IntroHeader" + std::to_string(type) + ".mpc", 104, 108, 1 + type % 3);
  }
  WriteList({{"Ant", 3}, {"Bee", 1}, {"Cat", 2}});
  TWvSelectPlayer list;
  list.Init();
  list.Enter();
  TWvCreatePlayer create;
  create.Init();
  // The portrait of a row of each screen: a class's own file, the first
  // class's for every other row.
  struct Case {
    bool created;  // the creation screen's class list, else the saved list
    std::int32_t row;
    const char* file;
  };
  const Case cases[] = {
      {true, 0, "IntroHeader0.mpc"},  {true, 1, "IntroHeader1.mpc"},  {true, 2, "IntroHeader2.mpc"},
      {true, 3, "IntroHeader3.mpc"},  {true, 4, "IntroHeader0.mpc"},  {true, -1, "IntroHeader0.mpc"},
      {false, 2, "IntroHeader3.mpc"}, {false, 3, "IntroHeader1.mpc"}, {false, 4, "IntroHeader2.mpc"},
      {false, 1, "IntroHeader0.mpc"}, {false, 0, "IntroHeader0.mpc"}, {false, 5, "IntroHeader0.mpc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.created ? "class " : "saved row ") + std::to_string(c.row));
    TWvLobbyScreen& screen = c.created ? static_cast<TWvLobbyScreen&>(create) : list;
    NkPicture& portrait = c.created ? create.IntroHeader : list.IntroHeader;
    Select(c.created ? create.CharactorList : list.PlayerList, c.row);
    screen.Step();
    const int h = ImgLib.Load(std::string("\\mpc\\ui\\Common\\") + c.file);
    EXPECT_EQ(portrait.Image(), h);
    ImgLib.Free(h);
    ImgLib.Free(portrait.Image());
  }
  EXPECT_EQ(DebugLogText().find("Fail"), std::string::npos) << DebugLogText();
}

}  // namespace
