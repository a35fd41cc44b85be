/*
 * Puts a lobby screen test in a small world of its own, where the screen state machine and the
 * session layer are replaced by fakes that record and answer. SetUp saves the two global step
 * tables, fills them with fakes and writes a layout for each screen into the test's game folder;
 * TearDown puts the tables back. The fakes keep no state themselves: they read their answers from
 * Layer() and note what they were asked there or in StateEvents(). A test can therefore change an
 * answer at any moment after SetUp, and the next call of the step sees it.
 */
#include "frontend/ScreenFixture.h"

#include <cstring>

#include "gamedata/BitmapWriter.h"
#include "net/Chat.h"
#include "net/PinYin.h"
#include "platform/headless/HeadlessInternal.h"
#include "world/MapList.h"

namespace screentest {

// One object serves the whole test program, so what a test leaves in it would reach the next one
// if SetUp did not assign a fresh FakeLayer over it.
FakeLayer& Layer() {
  static FakeLayer layer;
  return layer;
}

std::vector<std::string>& StateEvents() {
  static std::vector<std::string> events;
  return events;
}

namespace {

// Each N gives a separate function, so an entry that is called without arguments still knows its
// number: slot 3 records "enter 3".
template <int N>
void Entered() {
  StateEvents().push_back("enter " + std::to_string(N));
}

// The sequence runs from 0 to ScreenId::kCount - 1, and the fold makes one assignment for each
// number, so a screen added to the count gets its recorder without a change here.
template <int... N>
void InstallEntries(ScreenSteps& s, std::integer_sequence<int, N...>) {
  ((s.enter[N] = Entered<N>), ...);
}

// Stops at the first zero byte or at `size`, so a name that fills its field with no terminator is
// not read past the end.
std::string Text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

LobbyNetSteps FakeSteps() {
  LobbyNetSteps s{};
  s.recreate = [] {
    ++Layer().recreates;
    return 1;
  };
  // Rows go after those already counted in the table, and names beyond kRows are dropped. A row's
  // data is the name's bytes without a terminator; initConnection turns them back into the name by
  // their size, which is how it knows which connection was picked.
  s.enumConnections = [](TConnectionTable& table) {
    for (const std::string& name : Layer().connections) {
      if (table.count >= TConnectionTable::kRows) break;
      TConnectionRow& row = table.rows[table.count++];
      row.SetName(name.c_str());
      row.size = static_cast<std::uint32_t>(name.size());
      row.data = std::make_unique<std::uint8_t[]>(name.size());
      std::memcpy(row.data.get(), name.data(), name.size());
    }
  };
  s.initConnection = [](const void* data, std::uint32_t size) {
    const std::string name(static_cast<const char*>(data), size);
    Layer().calls.push_back("init " + name);
    return Layer().refusedConnections.count(name) ? 0 : 1;
  };
  s.enumSessions = [](TSessionTable& table) {
    for (const FakeSession& f : Layer().sessions) {
      if (table.count >= TSessionTable::kRows) break;
      SessionRecord& row = table.rows[table.count];
      // The row is cleared before anything is set, because the parser then adds its parts of
      // "host&map&mode&limit" to the same record.
      row = SessionRecord{};
      row.maxPlayers = f.maximum;
      row.curPlayers = f.current;
      row.instance[0] = f.guid;
      TWvSelectSession::ParseSessionName(f.name.c_str(), row);
      ++table.count;
    }
  };
  s.createSession = [](const SessionRecord& session) {
    Layer().calls.push_back("create " + Text(session.hostName, 32) + "&" + Text(session.mapName, 32));
    Layer().created = session;
    return Layer().createResult;
  };
  // A join can run while the screen goes on drawing, and nothing here locks Layer(), so a test
  // should read the calls only once Joining() is false.
  s.joinSession = [](const SessionRecord& session) {
    Layer().calls.push_back("join " + Text(session.hostName, 32));
    return Layer().joinResult;
  };
  s.joinFoundNoRoom = [] { return Layer().joinNoRoom; };
  s.isNameFree = [](const PlayerRecord& player) {
    Layer().calls.push_back("free " + Text(player.name, 32));
    return Layer().nameFree;
  };
  s.closeSession = [] {
    Layer().calls.push_back("close");
    return 1;
  };
  s.setGameRules = [](std::int32_t mode, std::int32_t limit) {
    Layer().rulesMode = mode;
    Layer().rulesLimit = limit;
  };
  s.gameMode = [] { return Layer().mode; };
  s.isLocalMap = [](const char* name) { return Layer().maps.count(name) > 0; };
  // Stricter than isLocalMap: with the default sets "Broken" is a local map but does not load,
  // while "arena" passes both.
  s.mapLoads = [](const char* name) { return Layer().maps.count(name) > 0 && Layer().brokenMaps.count(name) == 0; };
  s.joinRefusal = [](NetJoinRefused& word) {
    word = Layer().refusal;
    return Layer().refused;
  };
  return s;
}

// The Init section is still the current one on return, so callers chain the keys of their own kind
// of widget onto the result.
gamedata::IniText Widget(const char* kind, int left, int top, int width, int height) {
  gamedata::IniText ini;
  ini.Section("Init").Key("Kind", kind).Key("Left", left).Key("Top", top).Key("Width", width).Key("Height", height);
  return ini;
}

}  // namespace

void ScreenTest::SetUp() {
  LobbyTest::SetUp();
  DDUnlockBackBuf();
  // Both tables must be copied before the lines below overwrite them, or TearDown would restore
  // the fakes.
  savedSteps_ = ScreenStepTable();
  savedNet_ = LobbyNetTable();
  ScreenSteps& s = ScreenStepTable();
  InstallEntries(s, std::make_integer_sequence<int, ScreenId::kCount>{});
  s.refreshTimer = [](bool on) { StateEvents().push_back(on ? "timer on" : "timer off"); };
  s.startNetGame = [] {
    StateEvents().push_back("start game");
    return 0;
  };
  s.playVideo = [](const char* name) {
    StateEvents().push_back(std::string("video ") + name);
    return 0;
  };
  LobbyNetTable() = FakeSteps();
  Layer() = FakeLayer{};
  StateEvents().clear();
  ScreenState = ScreenId::Title;
  ScreenPrevState = ScreenId::Title;
  ChosenPlayer = PlayerRecord{};
  ChosenSession = SessionRecord{};
  PinYin.SetActive(false);
  WriteLayouts();
}

void ScreenTest::TearDown() {
  ScreenStepTable() = savedSteps_;
  LobbyNetTable() = savedNet_;
  PinYin.SetActive(false);
  plat::headless::ClearQuit();
  NetMapList.Clear();
  LobbyTest::TearDown();
}

// The bar goes before each row but the first, so two rows give "a|b" and an empty list gives an
// empty string.
std::string ScreenTest::Rows(NkListBox& list) {
  std::string out;
  for (int i = 0; i < list.Rows().Count; ++i) out += (i ? "|" : "") + std::string(list.Rows()[i]);
  return out;
}

void ScreenTest::WriteLayouts() {
  const auto put = [&](const std::string& folder, const std::string& file, const gamedata::IniText& ini) {
    dir_.Write(folder + "\\" + file, ini.Text());
  };
  const auto frame = [&](const std::string& folder) {
    put(folder, "Window.ini", Widget("Window", 0, 0, 640, 480));
    put(folder, "LeftFire.ini", Widget("Image", 110, 50, 56, 96));
    put(folder, "RightFire.ini", Widget("Image", 474, 50, 56, 96));
  };
  // One call writes five files: the list names its bar, and the bar names its three buttons, all
  // in the same folder. The heights agree: 160 / 20 shows 8 rows, the bar's PageSize, and the
  // lower button starts at 174 - 16 = 158.
  const auto list = [&](const std::string& folder, const char* file, int top) {
    put(folder, file,
        Widget("ListBox", 180, top, 280, 190)
            .Key("ItemHeight", 20)
            .Key("ListLeft", 12)
            .Key("ListTop", 15)
            .Key("ListWidth", 236)
            .Key("ListHeight", 160)
            .Key("ScrollBar", "ListBar.ini"));
    put(folder, "ListBar.ini",
        Widget("ScrollBar", 256, 8, 16, 174)
            .Key("Style", 1)
            .Key("Max", 0)
            .Key("PageSize", 8)
            .Key("UpBtn", "Up.ini")
            .Key("DownBtn", "Down.ini")
            .Key("SlideBtn", "Slide.ini"));
    put(folder, "Up.ini", Widget("Button", 0, 0, 16, 16));
    put(folder, "Down.ini", Widget("Button", 0, 158, 16, 16));
    put(folder, "Slide.ini", Widget("Button", 0, 16, 16, 24));
  };
  // The left edges below keep each row of 96-wide buttons centred on the 640-wide window: a pair
  // at 200 and 344 spans 200 to 440, three from 128 span 128 to 512.
  const auto button = [&](const std::string& folder, const char* file, int left) {
    put(folder, file, Widget("Button", left, 410, 96, 32).Key("Caption", "OK"));
  };
  const auto picture = [&](const std::string& folder) {
    put(folder, "IntroHeader.ini",
        Widget("Picture", 70, 170, 120, 124).Key("ImgLeft", 8).Key("ImgTop", 8).Key("ImgWidth", 104).Key("ImgHeight", 108));
  };

  const std::string connect = "\\ini\\ui\\SelectConnect";
  frame(connect);
  list(connect, "ConnectList.ini", 165);
  button(connect, "OkBtn.ini", 200);
  button(connect, "BackBtn.ini", 344);

  const std::string player = "\\ini\\ui\\SelectPlayer";
  frame(player);
  picture(player);
  list(player, "PlayerList.ini", 165);
  button(player, "OkBtn.ini", 128);
  button(player, "DeleteBtn.ini", 272);
  button(player, "BackBtn.ini", 416);

  const std::string create = "\\ini\\ui\\CreatePlayer";
  frame(create);
  picture(create);
  list(create, "CharactorList.ini", 156);
  button(create, "OkBtn.ini", 200);
  button(create, "BackBtn.ini", 344);
  put(create, "PlayerName.ini", Widget("Edit", 250, 258, 280, 26).Key("TextLeft", 8).Key("TextTop", 5));

  const std::string session = "\\ini\\ui\\SelectSession";
  frame(session);
  put(session, "SessionInfo.ini", Widget("Image", 350, 160, 240, 200));
  list(session, "SessionList.ini", 165);
  button(session, "OkBtn.ini", 128);
  button(session, "RefreshBtn.ini", 272);
  button(session, "BackBtn.ini", 416);

  const std::string map = "\\ini\\ui\\SelectMap";
  frame(map);
  list(map, "MapList.ini", 165);
  button(map, "OkBtn.ini", 200);
  button(map, "BackBtn.ini", 344);

  const std::string mode = "\\ini\\ui\\SelectMode";
  frame(mode);
  list(mode, "ModeList.ini", 165);
  // This bar lies flat, unlike the lists' bars: its buttons are placed along the width, the right
  // one at 280 - 16 = 264.
  put(mode, "ScrollBar.ini",
      Widget("ScrollBar", 180, 290, 280, 16)
          .Key("Style", 0)
          .Key("Max", 85)
          .Key("PageSize", 5)
          .Key("UpBtn", "BarLeft.ini")
          .Key("DownBtn", "BarRight.ini")
          .Key("SlideBtn", "BarSlide.ini"));
  put(mode, "BarLeft.ini", Widget("Button", 0, 0, 16, 16));
  put(mode, "BarRight.ini", Widget("Button", 264, 0, 16, 16));
  put(mode, "BarSlide.ini", Widget("Button", 16, 0, 24, 16));
  button(mode, "OkBtn.ini", 200);
  button(mode, "BackBtn.ini", 344);

  const std::string end = "\\ini\\ui\\SessionEnd";
  frame(end);
  button(end, "OkBtn.ini", 272);

  const std::string title = "\\ini\\ui\\title";
  put(title, "Window.ini", Widget("Bitmap", 0, 0, 640, 480));
  int top = 196;
  // The plaques stand at 196, 256 and 316. Up, Track and Down pick images 0, 1 and 2, so each set
  // needs three blocks.
  for (const char* name : {"InitBtn", "CreditBtn", "ExitBtn"}) {
    const std::string image = std::string("\\mpc\\ui\\title\\") + name + ".mpc";
    dir_.Write(image, gamedata::EncodeMpc(spritetest::BlockSet(3, 40, 20)));
    put(title, std::string(name) + ".ini",
        Widget("TrackBtn", 236, top, 168, 44).Key("Image", image).Key("Up", 0).Key("Track", 1).Key("Down", 2));
    top += 60;
  }
  dir_.Write("\\mpc\\ui\\title\\title.bmp",
             gamedata::EncodeBmp24(64, 48, std::vector<gamedata::Rgb>(64 * 48, gamedata::Rgb{0, 0, 255})));
}

}  // namespace screentest
