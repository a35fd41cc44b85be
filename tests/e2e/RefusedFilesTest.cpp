// Every file that is there and is refused is named in the debug log with
// what was wrong, once: one table of damaged files run through the loaders
// that read them (each read twice, as a screen entered again reads its
// files again), and the cases where a player sees it through the headless
// game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/MciVideo.h"
#include "engine/MemIni.h"
#include "engine/WvBmp16.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "e2e/Lobby.h"
#include "gamedata/BitmapWriter.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "gamedata/WavWriter.h"
#include "interface/TvTrackBtn.h"
#include "media/DxSound.h"
#include "media/ImgLib.h"
#include "media/MpcLib.h"
#include "media/Music.h"
#include "media/ShdLib.h"
#include "media/WavLib.h"
#include "net/NetWorld.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/MapList.h"
#include "world/NpcSet.h"
#include "world/Option.h"

namespace {

namespace fs = std::filesystem;

// What stands at the file's name.
struct Damaged {
  enum Kind { Bytes, Fifo, Folder } kind = Bytes;
  std::string bytes;
};
Damaged Bytes(std::string b) { return {Damaged::Bytes, std::move(b)}; }
const Damaged kFifo{Damaged::Fifo, {}};
const Damaged kFolder{Damaged::Folder, {}};

void Put(const std::string& root, const std::string& name, const Damaged& d) {
  std::string path = root + "/" + name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  fs::create_directories(fs::path(path).parent_path());
  fs::remove_all(path);
  if (d.kind == Damaged::Fifo) ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
  else if (d.kind == Damaged::Folder) fs::create_directory(path);
  else gamedata::WriteFile(root, name, d.bytes);
}

std::string Utf16(const std::string& ascii, bool mark, bool big) {
  std::string out = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char c : ascii) {
    if (big) out += '\0';
    out += c;
    if (!big) out += '\0';
  }
  return out;
}

std::string Sprite() {
  gamedata::MpcSpec desc;
  desc.width = 8;
  desc.height = 6;
  desc.directions = 1;
  desc.palette = {{0, 0, 0}, {200, 100, 40}};
  desc.frames = {gamedata::EncodeSpriteFrame(8, 6, std::vector<int>(48, 1))};
  return gamedata::EncodeMpc(desc);
}

std::string Shadow() {
  gamedata::ShdSpec desc;
  desc.width = 8;
  desc.height = 6;
  desc.frames = {gamedata::EncodeShadowFrame(8, 6, std::vector<bool>(48, true))};
  return gamedata::EncodeShd(desc);
}

std::string Wave(std::size_t samples) { return gamedata::WaveBytes({}, std::string(2 * samples, '\x10')); }

std::string Bmp(int w, int h) {
  return gamedata::EncodeBmp24(w, h, std::vector<gamedata::Rgb>(static_cast<std::size_t>(w) * h, {1, 2, 3}));
}

std::string SetI32(const std::string& s, std::size_t at, std::int32_t v) {
  char le[4];
  for (int i = 0; i < 4; ++i) le[i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
  return std::string(s).replace(at, 4, le, 4);
}

struct Case {
  const char* what;
  const char* file;  // in the game's form, below the game folder
  Damaged damage;
  std::function<void()> load;
  std::string line;  // the line the debug log holds once
};

class RefusedFiles : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Option = TOption{};
    Option.DynamicLoad = 0;
    plat::CreateMainWindow("test", 640, 480);
    DDSetDisplayConfig(kDDModeWindow, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    ASSERT_EQ(Map.Init(), 1);
    VideoParentWindow = plat::kFormWindow;
    MciVideo.Create();
  }
  void TearDown() override {
    MciVideo.Destroy();
    BgMusic.Free();
    DSRelease();
    DDRelease();
    Option = TOption{};
    NetMapList.Clear();
    GameFolderTest::TearDown();
  }
};

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(RefusedFiles, EachRefusedFileIsNamedWithWhatWasWrongOnce) {
  const std::string bmp = Bmp(4, 4), sprite = Sprite(), shadow = Shadow();
  const std::string avi = e2e::ReadFile(e2e::DemoFolder() + "/video/logo.avi");
  ASSERT_GT(avi.size(), 4096u);
  // What its RIFF head says the whole file holds.
  const std::uint64_t aviClaims = LoadLe32(reinterpret_cast<const std::uint8_t*>(avi.data()) + 4) + std::uint64_t{8};
  const auto title = [] {
    WvBmp16 b;
    b.LoadBmp("\\mpc\\ui\\title\\title.bmp");
  };
  const auto image = [] {
    SetDataDir("\\mpc\\ui");
    ImgLib.Free(ImgLib.Load("icon.mpc"));
  };
  const auto deferredSprite = [] {
    Option.DynamicLoad = 1;
    SetDataDir("\\mpc\\map");
    MpcLib.Free(MpcLib.Load("tile.mpc"));
    Option.DynamicLoad = 0;
  };
  const auto shade = [] {
    SetDataDir("\\mpc\\shd");
    ShdLib.Free(ShdLib.Load("man.shd"));
  };
  const auto sound = [] {
    SetDataDir("\\sound");
    WavLib.Free(WavLib.Load("hit.wav"));
  };
  const auto music = [] { BgMusic.Play("ZbNet01.wav"); };
  const auto video = [] { MciVideo.Play("\\video\\logo.avi"); };
  const auto mapList = [] { NetMapList.Load(); };
  const auto figure = [] { NetWorldTable().loadFigure(100, 0); };
  const auto traps = [] { Map.LoadTraps("\\Net\\Traps.ini"); };
  const auto characters = [] { NpcSet.Load("arena.npc"); };
  const auto button = [] {
    SetDataDir("\\ini\\ui\\title");
    TvTrackBtn b;
    b.Init("InitBtn.ini");
  };
  const auto resource = [] {
    TMemIni ini;
    ini.Load("\\ini\\npcres\\man.ini");
  };
  const Case cases[] = {
      {"title bitmap of no bytes", "\\mpc\\ui\\title\\title.bmp", Bytes(""), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: empty"},
      {"title bitmap cut in its head", "\\mpc\\ui\\title\\title.bmp", Bytes(bmp.substr(0, 30)), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: cut short inside its head"},
      {"title bitmap with a broken head", "\\mpc\\ui\\title\\title.bmp", Bytes("PM" + bmp.substr(2)), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: not a BMP (no \"BM\" at its start)"},
      {"title bitmap of a huge size", "\\mpc\\ui\\title\\title.bmp", Bytes(SetI32(SetI32(bmp, 18, 100000), 22, 1000)), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: larger than a bitmap file may be"},
      {"title bitmap of a negative width", "\\mpc\\ui\\title\\title.bmp", Bytes(SetI32(bmp, 18, -4)), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: a width or height of 0 or less"},
      {"title bitmap of a negative height", "\\mpc\\ui\\title\\title.bmp", Bytes(SetI32(bmp, 22, -4)), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: top-down (a negative height)"},
      {"title bitmap cut in its pixels", "\\mpc\\ui\\title\\title.bmp", Bytes(bmp.substr(0, bmp.size() - 10)), title,
       "File \"\\mpc\\ui\\title\\title.bmp\" damaged: cut short: 38 of the 48 pixel bytes its head claims, the rest "
       "drawn black"},
      {"title bitmap that is a FIFO", "\\mpc\\ui\\title\\title.bmp", kFifo, title,
       "WvBmp24::Open(\"\\mpc\\ui\\title\\title.bmp\") Failed: a FIFO, not a regular file"},
      {"image of no bytes", "\\mpc\\ui\\icon.mpc", Bytes(""), image, "ImgList::Load(\"\\mpc\\ui\\icon.mpc\") fail: empty"},
      {"image cut in its frames", "\\mpc\\ui\\icon.mpc", Bytes(sprite.substr(0, sprite.size() - 3)), image,
       "ImgList::Load(\"\\mpc\\ui\\icon.mpc\") fail: a frame that does not decode"},
      {"sprite cut in its head, read deferred", "\\mpc\\map\\tile.mpc", Bytes(sprite.substr(0, 100)), deferredSprite,
       "MpcList::Load(\"\\mpc\\map\\tile.mpc\") fail: cut short inside its head"},
      {"shadow of no bytes", "\\mpc\\shd\\man.shd", Bytes(""), shade, "ShdList::Load(\"\\mpc\\shd\\man.shd\") fail: empty"},
      {"shadow cut in its frame table", "\\mpc\\shd\\man.shd", Bytes(shadow.substr(0, 130)), shade,
       "ShdList::Load(\"\\mpc\\shd\\man.shd\") fail: its frame table reaches past its end"},
      {"sound of no bytes", "\\sound\\hit.wav", Bytes(""), sound, "Sound::Load(\"\\sound\\hit.wav\") fail: empty"},
      {"sound cut in its head", "\\sound\\hit.wav", Bytes(Wave(100).substr(0, 30)), sound,
       "Sound::Load(\"\\sound\\hit.wav\") fail: cut short inside its format chunk"},
      {"sound cut in its samples", "\\sound\\hit.wav", Bytes(Wave(100).substr(0, 144)), sound,
       "File \"\\sound\\hit.wav\" damaged: cut short: 100 of the 200 sample bytes its head claims, the rest silent"},
      {"music that is a FIFO", "\\music\\ZbNet01.wav", kFifo, music,
       "TMusic::Play(ZbNet01.wav) Fail: a FIFO, not a regular file"},
      {"music of no bytes", "\\music\\ZbNet01.wav", Bytes(""), music, "TMusic::Play(ZbNet01.wav) Fail: empty"},
      {"video of no bytes", "\\video\\logo.avi", Bytes(""), video, "File \"\\video\\logo.avi\" refused: empty"},
      {"video cut in its head", "\\video\\logo.avi", Bytes(avi.substr(0, 40)), video,
       "File \"\\video\\logo.avi\" refused: not an AVI file, or its head is damaged"},
      {"video cut in its pictures", "\\video\\logo.avi", Bytes(avi.substr(0, avi.size() / 2)), video,
       "File \"\\video\\logo.avi\" damaged: cut short: " + std::to_string(avi.size() / 2) + " of the " +
           std::to_string(aviClaims) + " bytes its RIFF head claims, played as far as it goes"},
      {"map list of no bytes", "\\Net\\Maps\\MapInfo.ini", Bytes(""), mapList,
       "File \"\\Net\\Maps\\MapInfo.ini\" refused: empty"},
      {"map list of a byte-order mark", "\\Net\\Maps\\MapInfo.ini", Bytes("\xEF\xBB\xBF"), mapList,
       "File \"\\Net\\Maps\\MapInfo.ini\" refused: only a byte-order mark"},
      {"map list in UTF-16", "\\Net\\Maps\\MapInfo.ini", Bytes(Utf16("[Counts]\r\nCount=1\r\n", true, false)),
       mapList, "File \"\\Net\\Maps\\MapInfo.ini\" refused: UTF-16 text, not GB2312"},
      {"map list in UTF-16 without a mark", "\\Net\\Maps\\MapInfo.ini",
       Bytes(Utf16("[Counts]\r\nCount=1\r\n", false, true)), mapList,
       "File \"\\Net\\Maps\\MapInfo.ini\" refused: UTF-16 text, not GB2312"},
      {"map list without a count", "\\Net\\Maps\\MapInfo.ini", Bytes("[Map000]\r\nName=arena\r\n"), mapList,
       "File \"\\Net\\Maps\\MapInfo.ini\" refused: no map count ([Counts] Count)"},
      {"character in UTF-16", "\\Net\\Player\\Player0.ini", Bytes(Utf16("[Init]\r\nName=a\r\n", true, false)), figure,
       "File \"\\Net\\Player\\Player0.ini\" refused: UTF-16 text, not GB2312"},
      {"traps that are a FIFO", "\\Net\\Traps.ini", kFifo, traps,
       "File \"\\Net\\Traps.ini\" refused: a FIFO, not a regular file"},
      {"traps that are a folder", "\\Net\\Traps.ini", kFolder, traps,
       "File \"\\Net\\Traps.ini\" refused: a directory, not a regular file"},
      {"a map's characters that are a FIFO", "\\save\\game\\arena.npc", kFifo, characters,
       "File \"\\save\\game\\arena.npc\" refused: a FIFO, not a regular file"},
      {"a map's characters that are a folder", "\\save\\game\\arena.npc", kFolder, characters,
       "File \"\\save\\game\\arena.npc\" refused: a directory, not a regular file"},
      {"a button's layout of no bytes", "\\ini\\ui\\title\\InitBtn.ini", Bytes(""), button,
       "File \"\\ini\\ui\\title\\InitBtn.ini\" refused: empty"},
      {"a character resource in UTF-16", "\\ini\\npcres\\man.ini", Bytes(Utf16("[Stand]\r\nImage=a\r\n", true, true)),
       resource, "File \"\\ini\\npcres\\man.ini\" refused: UTF-16 text, not GB2312"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a game folder of its own: a name is named once a run.
    testsupport::TempDir game;
    SetGameRoot(game.path());
    SetDataDir("");
    Put(game.path(), c.file, c.damage);
    DebugLogClear();
    c.load();
    c.load();
    const std::string log = DebugLogText();
    EXPECT_EQ(Occurrences(log, c.line + "\r\n"), 1) << log;
  }
  SetGameRoot(dir_.path());
}

struct GameCase {
  const char* what;
  bool bare;         // a folder with one font and the damaged file, else a copy of the demo
  const char* file;  // with "/"
  Damaged damage;
  bool lobby;        // the lobby road to a game (ending at the deadline when it cannot go on)
  const char* line;  // in the debug log, once
  int status = 0;
};

std::string ScriptFor(const std::string& game, bool lobby) {
  if (!lobby) return "0 instance e2e-refused\n0 deadline 60\n";
  return "0 instance e2e-refused\n0 deadline 4000\n" + e2e::EnterGame(game) + "60 quit\n";
}

TEST(RefusedFilesInTheGame, APlayerFindsEachRefusedFileNamedInTheDebugLog) {
  const GameCase cases[] = {
      {"the title's picture cut in its head", true, "mpc/ui/title/title.bmp", Bytes(Bmp(4, 4).substr(0, 30)), false,
       "File \"\\mpc\\ui\\title\\title.bmp\" refused: cut short inside its head"},
      {"the title's first button laid out by an empty file", false, "ini/ui/title/InitBtn.ini", Bytes(""), false,
       "File \"\\ini\\ui\\title\\InitBtn.ini\" refused: empty"},
      {"the logo video of no bytes", false, "video/logo.avi", Bytes(""), false,
       "File \"\\video\\logo.avi\" refused: empty"},
      {"the map list in UTF-16", false, "Net/Maps/MapInfo.ini",
       Bytes(Utf16("[Counts]\r\nCount=1\r\n[Map000]\r\nName=arena\r\n", true, false)), true,
       "File \"\\Net\\Maps\\MapInfo.ini\" refused: UTF-16 text, not GB2312"},
      {"the traps a FIFO", false, "Net/Traps.ini", kFifo, true,
       "File \"\\Net\\Traps.ini\" refused: a FIFO, not a regular file"},
      {"the first class's character in UTF-16", false, "Net/Player/Player0.ini",
       Bytes(Utf16("[Init]\r\nName=a\r\n", true, false)), true,
       "File \"\\Net\\Player\\Player0.ini\" refused: UTF-16 text, not GB2312"},
      {"the resource pack of no bytes", false, "Data/NetRes.dat", Bytes(""), false,
       "File \"\\Data\\NetRes.dat\" refused: empty", 1},
      {"the resource pack a FIFO", false, "Data/NetRes.dat", kFifo, false,
       "File \"\\Data\\NetRes.dat\" refused: a FIFO, not a regular file", 1},
  };
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string game = dir.path() + "/game";
    ASSERT_TRUE(c.bare ? e2e::MakeBareGameFolder(game) : e2e::MakeGameFolder(game));
    const std::string script = ScriptFor(game, c.lobby);
    Put(game, c.file, c.damage);
    e2e::Process p = e2e::StartGame(game, script);
    ASSERT_EQ(e2e::WaitFor(p, 60000), c.status);
    const std::string log = e2e::ReadFile(game + "/debug.txt");
    EXPECT_EQ(Occurrences(log, std::string(c.line) + "\r\n"), 1) << log;
    if (c.status == 1) {
      // A pack that is there is damaged, not missing.
      const std::string err = e2e::ReadFile(p.stderrPath);
      EXPECT_NE(err.find("the resource pack (Data/NetRes.dat) of the game folder"), std::string::npos) << err;
      EXPECT_NE(err.find("is damaged"), std::string::npos) << err;
      EXPECT_EQ(err.find("holds neither"), std::string::npos) << err;
    }
  }
}

// A link to a device in place of the pack: damaged too.
TEST(RefusedFilesInTheGame, APackThatLinksToADeviceIsDamagedNotMissing) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  fs::remove(game + "/Data/NetRes.dat");
  fs::create_symlink("/dev/null", game + "/Data/NetRes.dat");
  e2e::Process p = e2e::StartGame(game, "0 instance e2e-refused-link\n");
  ASSERT_EQ(e2e::WaitFor(p, 60000), 1);
  EXPECT_NE(e2e::ReadFile(game + "/debug.txt").find("File \"\\Data\\NetRes.dat\" refused: a device, not a regular file"),
            std::string::npos);
  EXPECT_NE(e2e::ReadFile(p.stderrPath).find("is damaged (a device, not a regular file)"), std::string::npos);
}

}  // namespace
