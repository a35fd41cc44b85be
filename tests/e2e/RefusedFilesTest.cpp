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
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/MciVideo.h"
#include "engine/MemIni.h"
#include "engine/WvBmp16.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "e2e/Lobby.h"
#include "gamedata/BitmapWriter.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "gamedata/WavWriter.h"
#include "interface/TvTrackBtn.h"
#include "media/DxSound.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "media/ImgLib.h"
#include "media/MpcLib.h"
#include "media/Music.h"
#include "media/ShdLib.h"
#include "media/WavLib.h"
#include "net/NetWorld.h"
#include "platform/Platform.h"
#include "script/Script.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/MapList.h"
#include "world/MagicList.h"
#include "world/NpcRes.h"
#include "world/NpcSet.h"
#include "world/ObjRes.h"
#include "world/ObjSet.h"
#include "world/Option.h"
#include "world/ViewAngle.h"

namespace {

namespace fs = std::filesystem;

// What stands at the file's name.
struct Damaged {
  // The kind decides whether bytes is used at all: only Bytes writes it, and the other three leave
  // it empty. A default Damaged is therefore a regular file of no bytes.
  enum Kind { Bytes, Fifo, Folder, Nothing } kind = Bytes;
  std::string bytes;
};
Damaged Bytes(std::string b) { return {Damaged::Bytes, std::move(b)}; }
const Damaged kFifo{Damaged::Fifo, {}};
const Damaged kFolder{Damaged::Folder, {}};
const Damaged kNothing{Damaged::Nothing, {}};  // no file by that name

// Puts the damage at a name below root, creating the folders above it. The name may use either
// slash. Nothing matches none of the branches, so the folder exists but the file does not. The
// function returns void because ASSERT_EQ can only be used in such a function.
void Put(const std::string& root, const std::string& name, const Damaged& d) {
  std::string path = root + "/" + name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  fs::create_directories(fs::path(path).parent_path());
  // Whatever stood at the name goes first: mkfifo fails on an existing name, and in the whole-game
  // cases the demo's own file is there already. remove_all also copes with a folder and with a
  // name that is not there.
  fs::remove_all(path);
  if (d.kind == Damaged::Fifo) ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
  else if (d.kind == Damaged::Folder) fs::create_directory(path);
  else if (d.kind == Damaged::Bytes) gamedata::WriteFile(root, name, d.bytes);
}

// Widens ASCII text to UTF-16 by pairing each character with a zero byte. The letter A becomes 00
// 41 when big is set and 41 00 otherwise, and the optional mark is FE FF or FF FE to match.
// Characters outside ASCII would come out wrong.
std::string Utf16(const std::string& ascii, bool mark, bool big) {
  std::string out = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char c : ascii) {
    if (big) out += '\0';
    out += c;
    if (!big) out += '\0';
  }
  return out;
}

// A whole sprite of one 8 by 6 frame, its 48 pixels all using palette entry 1. The cases cut
// pieces off its end, so it has to be valid when uncut.
std::string Sprite() {
  gamedata::MpcSpec desc;
  desc.width = 8;
  desc.height = 6;
  desc.directions = 1;
  desc.palette = {{0, 0, 0}, {200, 100, 40}};
  desc.frames = {gamedata::EncodeSpriteFrame(8, 6, std::vector<int>(48, 1))};
  return gamedata::EncodeMpc(desc);
}

// The shadow counterpart of Sprite: one 8 by 6 frame with all 48 pixels set.
std::string Shadow() {
  gamedata::ShdSpec desc;
  desc.width = 8;
  desc.height = 6;
  desc.frames = {gamedata::EncodeShadowFrame(8, 6, std::vector<bool>(48, true))};
  return gamedata::EncodeShd(desc);
}

// Each sample takes two bytes, so Wave(100) carries 200 sample bytes behind a 44-byte head.
// Cutting it to 144 bytes leaves exactly the 100 that the damaged line reports.
std::string Wave(std::size_t samples) { return gamedata::WaveBytes({}, std::string(2 * samples, '\x10')); }

// Three bytes a pixel, so a 4 by 4 picture has rows of 12 bytes, which need no padding, and 48
// pixel bytes in all. Dropping the last 10 gives the 38 of 48 in the expected line. The cast comes
// before the product so that it is computed as a size_t.
std::string Bmp(int w, int h) {
  return gamedata::EncodeBmp24(w, h, std::vector<gamedata::Rgb>(static_cast<std::size_t>(w) * h, {1, 2, 3}));
}

// Returns a copy of s with the four bytes at the offset replaced by v, lowest byte first; s itself
// is untouched, so calls can be nested. 100000 is written as A0 86 01 00 and -4 as FC FF FF FF. In
// a BMP the width is at offset 18 and the height at 22. The offset must lie within s, or replace
// throws.
std::string SetI32(const std::string& s, std::size_t at, std::int32_t v) {
  char le[4];
  for (int i = 0; i < 4; ++i) le[i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
  return std::string(s).replace(at, 4, le, 4);
}

// One row of a table: the damage, the loader that meets it and the log line it must produce. The
// file name is a bare pointer, so the string behind it has to outlive the row. The line is given
// without its line end, which the check adds.
struct Case {
  const char* what;
  const char* file;  // in the game's form, below the game folder
  Damaged damage;
  std::function<void()> load;
  std::string line;  // the line the debug log holds once
};

// Counts every place where the text occurs; the search resumes one character further on, so
// overlapping finds count too.
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Brings up the window, drawing, sound, map and video that the loaders work with, then runs tables
// of damaged files through them. The tests use the game's global objects, so what one case loads
// has to be released or reset before the next one relies on it.
class RefusedFiles : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Option = TOption{};
    // With deferred loading off, a sprite file is read at the load itself. The one case about
    // deferred reading turns it on for its own load only.
    Option.DynamicLoad = 0;
    // The window comes first because the drawing and sound setup below are handed it.
    plat::CreateMainWindow("test", 640, 480);
    DDSetDisplayConfig(kDDModeWindow, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    ASSERT_EQ(Map.Init(), 1);
    VideoParentWindow = plat::kFormWindow;
    MciVideo.Create();
  }
  // Releases in the reverse order of SetUp: video and music go before the sound and drawing
  // devices. The options and the global map list are put back so that the next test does not start
  // with what these cases left in them.
  void TearDown() override {
    MciVideo.Destroy();
    BgMusic.Free();
    DSRelease();
    DDRelease();
    Option = TOption{};
    NetMapList.Clear();
    GameFolderTest::TearDown();
  }

  // Each case in a game folder of its own (a name is named once a run):
  // the damaged file put in place, read twice, its line in the log once.
  void ExpectEachNamedOnce(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The folder lives for one pass of the loop, so no file of an earlier case can be found by a
      // later one.
      testsupport::TempDir game;
      SetGameRoot(game.path());
      // Several loaders set the data folder and leave it set, so it is cleared here for the cases
      // that do not set one.
      SetDataDir("");
      Put(game.path(), c.file, c.damage);
      // Emptying the log only now means that it holds just what the two loads write.
      DebugLogClear();
      c.load();
      // The second load meets the same damage under the same name and must add no second line,
      // which is why exactly one occurrence is expected below.
      c.load();
      const std::string log = DebugLogText();
      // The line end is part of the search, so a line that goes on after the expected words does
      // not count as a match.
      EXPECT_EQ(Occurrences(log, c.line + "\r\n"), 1) << log;
    }
    // The last case's folder is gone by now, so the root goes back to the fixture's own folder.
    SetGameRoot(dir_.path());
  }
};


TEST_F(RefusedFiles, EachRefusedFileIsNamedWithWhatWasWrongOnce) {
  // The files are whole here; each case derives its damaged copy from them, and the sizes in the
  // expected lines follow from these.
  const std::string bmp = Bmp(4, 4), sprite = Sprite(), shadow = Shadow();
  // The video is the demo's own file and not one built here, so the expected numbers are computed
  // from its size and head.
  const std::string avi = e2e::ReadFile(e2e::DemoFolder() + "/video/logo.avi");
  // The cases cut the video to 40 bytes and to half its size; the size check makes sure that the
  // half still holds more than 2048 bytes, well past the first cut.
  ASSERT_GT(avi.size(), 4096u);
  // What its RIFF head says the whole file holds.
  const std::uint64_t aviClaims = LoadLe32(reinterpret_cast<const std::uint8_t*>(avi.data()) + 4) + std::uint64_t{8};
  const auto title = [] {
    WvBmp16 b;
    b.LoadBmp("\\mpc\\ui\\title\\title.bmp");
  };
  // The image is asked for by its bare name, so the data folder has to name the place where the
  // case put the file. What Load returns goes straight to Free, so that no image stays held
  // between the two reads.
  const auto image = [] {
    SetDataDir("\\mpc\\ui");
    ImgLib.Free(ImgLib.Load("icon.mpc"));
  };
  // Deferred loading is on only around this load and is off again at the end, because the cases
  // after it run in the same process with the same options. The head is checked even though the
  // frames are not read yet, so the cut file is still named.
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
  // Takes the bare name; the cases put the file below the music folder.
  const auto music = [] { BgMusic.Play("ZbNet01.wav"); };
  const auto video = [] { MciVideo.Play("\\video\\logo.avi"); };
  const auto mapList = [] { NetMapList.Load(); };
  // Class 0 leads to Player0.ini, the same file ownFigure reads by its name. The two go through
  // different loaders, which report a file without any section in different cases below.
  const auto figure = [] { NetWorldTable().loadFigure(100, 0); };
  const auto traps = [] { Map.LoadTraps("\\Net\\Traps.ini"); };
  const auto characters = [] { NpcSet.Load("arena.npc"); };
  const auto button = [] {
    SetDataDir("\\ini\\ui\\title");
    TvTrackBtn b;
    b.Init("InitBtn.ini");
  };
  // Reads the ini file directly by its full name, while characterLook reaches the same file
  // through the character resource by its bare name. Both routes have to name a refused file.
  const auto resource = [] {
    TMemIni ini;
    ini.Load("\\ini\\npcres\\man.ini");
  };
  // The local player's own figure, seated as the game seats it.
  const auto ownFigure = [] { NetWorldTable().loadLocal("Player0.ini", 100); };
  const auto characterLook = [] {
    TNpcRes res;
    res.Load("man.ini");
    res.Free();
  };
  // Like characterLook, but for an object's resource, which lies in a folder of its own.
  const auto objectLook = [] {
    TObjRes res;
    res.Load("box.ini");
    res.Free();
  };
  // The script is named without its folder, so the data folder is set to the map's. The reset
  // clears what the first run left, and the second run starts from the same state.
  const auto mapScript = [] {
    SetDataDir("\\script\\Map\\arena");
    Script.Run("start.txt");
    Script.Reset();
  };
  // A line that says refused or fail means nothing was taken from the file; one that says damaged
  // means it was used as far as it goes. The cuts are placed by the formats: 30 bytes end inside
  // the 54-byte head of a BMP, and inside the format chunk of a WAV file, whose contents run from
  // byte 20 to 36. The size of 100000 by 1000 is written into the head of a tiny picture, so it
  // must be refused on what the head claims, and its pixels are not looked at.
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
      {"character of no bytes", "\\Net\\Player\\Player0.ini", Bytes(""), figure,
       "File \"\\Net\\Player\\Player0.ini\" refused: empty"},
      {"character without its record", "\\Net\\Player\\Player0.ini", Bytes("[Other]\r\nName=a\r\n"), figure,
       "File \"\\Net\\Player\\Player0.ini\" refused: holds no [Init] section"},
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
      {"the player's own character of no bytes", "\\Net\\Player\\Player0.ini", Bytes(""), ownFigure,
       "File \"\\Net\\Player\\Player0.ini\" refused: empty"},
      {"the player's own character of zero bytes", "\\Net\\Player\\Player0.ini", Bytes(std::string(64, '\0')),
       ownFigure, "File \"\\Net\\Player\\Player0.ini\" refused: holds no [section]"},
      {"the player's own character of 0xFF bytes", "\\Net\\Player\\Player0.ini", Bytes(std::string(64, '\xFF')),
       ownFigure, "File \"\\Net\\Player\\Player0.ini\" refused: holds no [section]"},
      {"the player's own character without a section", "\\Net\\Player\\Player0.ini", Bytes("Name=a\r\nKind=2\r\n"),
       ownFigure, "File \"\\Net\\Player\\Player0.ini\" refused: holds no [section]"},
      {"the player's own character without its record", "\\Net\\Player\\Player0.ini", Bytes("[Other]\r\nName=a\r\n"),
       ownFigure, "File \"\\Net\\Player\\Player0.ini\" refused: holds no [Init] section"},
      {"a character's look of no bytes", "\\ini\\npcres\\man.ini", Bytes(""), characterLook,
       "File \"\\ini\\npcres\\man.ini\" refused: empty"},
      {"a character's look of a byte-order mark", "\\ini\\npcres\\man.ini", Bytes("\xEF\xBB\xBF"), characterLook,
       "File \"\\ini\\npcres\\man.ini\" refused: only a byte-order mark"},
      {"an object's look of no bytes", "\\ini\\objres\\box.ini", Bytes(""), objectLook,
       "File \"\\ini\\objres\\box.ini\" refused: empty"},
      {"a map's script of no bytes", "\\script\\Map\\arena\\start.txt", Bytes(""), mapScript,
       "File \"\\script\\Map\\arena\\start.txt\" refused: empty"},
      {"a map's script in UTF-16", "\\script\\Map\\arena\\start.txt", Bytes(Utf16("Say(\"a\");\r\n", true, false)),
       mapScript, "File \"\\script\\Map\\arena\\start.txt\" refused: UTF-16 text, not GB2312"},
      {"a map's script in UTF-16 without a mark", "\\script\\Map\\arena\\start.txt",
       Bytes(Utf16("Say(\"a\");\r\n", false, false)), mapScript,
       "File \"\\script\\Map\\arena\\start.txt\" refused: UTF-16 text, not GB2312"},
      {"a map's script without a command", "\\script\\Map\\arena\\start.txt",
       Bytes("{the door opens} / once\r\n@start:\r\n"), mapScript,
       "File \"\\script\\Map\\arena\\start.txt\" refused: holds no command"},
  };
  ExpectEachNamedOnce(cases);
}

// The bytes of a small map, of a sector file of one sector with a portal of
// `width` cells, and of a sector record's head.
std::string SmallMap() {
  // The map is whole and has only a size set; the cases cut its end or overwrite its first three
  // bytes.
  gamedata::MapSpec desc;
  desc.Resize(6, 8);
  return gamedata::WriteMapFile(desc);
}

// Builds 138 + 8 * width bytes: 5 of head, 64 of corners, 5 of portal head and 64 + 8 * width of
// portal data. Width 3 gives 162, so cutting at 100 ends 26 bytes into the portal, which starts at
// 74. Width 11 gives a file of full length, 226 bytes, so the width alone is what is wrong with
// it.
std::string OneSector(int width) {
  // The length 5 has to be given, since the text begins with a zero byte and would otherwise be
  // taken as empty.
  std::string b("\0\1\1\1\0", 5);  // reserved, one sector: Index 1, one portal, ShowFlag
  b += std::string(64, '\0');       // its corners
  b += std::string{static_cast<char>(width), 0, 0, 1, 2};  // the portal's Width, Direction, Dir and links
  // The data grows with the width, so the file stays complete for any width that is asked for.
  b += std::string(64 + 8 * width, '\0');
  return b;
}

// The readers of maps, sectors, starts, objects, characters, arts, traps
// and fonts: each file that is there and refused (or read as far as it
// goes) is named once with what was wrong; the reader's own line names the
// file where it already names it, and a reader that takes a file for
// missing says so too.
TEST_F(RefusedFiles, EachMapFontAndListReaderNamesWhatWasWrongOnce) {
  const std::string map = SmallMap();
  // The expected line for a cut map names the whole size beside the cut one.
  const std::string mapWhole = std::to_string(map.size());
  // Check gets the map's bare name and finds the file in the folder of the same name, Net, Maps,
  // arena.
  const auto mapCheck = [] { TMap::Check("arena.map"); };
  // Reset drops whatever was loaded, so the second read starts from nothing.
  const auto sectors = [] {
    Sight.LoadSectors("arena.map");
    Sight.Reset();
  };
  // A load that fails still names the map (its folder's files are read by
  // the name); the starts and objects are read as the map load reads them.
  const auto starts = [] {
    Map.Load("arena.map");
    Map.LoadRebornPositions();
  };
  const auto objects = [] {
    Map.Load("arena.map");
    ObjSet.LoadFromMap("arena.obj");
    ObjSet.Clear();
  };
  // Some of these files are read with defaults after the complaint and can leave characters
  // behind, so the set is cleared after each read.
  const auto characters = [] {
    NpcSet.Load("arena.npc");
    NpcSet.Clear();
  };
  // The template is read as part of adding a character at cell 2, 2. Clearing the set takes out a
  // character that did get added, so both loads start from an empty set.
  const auto npcTemplate = [] {
    NpcSet.Add(2, 2, 0, "man.ini");
    NpcSet.Clear();
  };
  const auto objTemplate = [] {
    ObjSet.Add(2, 2, 0, "box.ini");
    ObjSet.Clear();
  };
  // Each call makes a new list, so the second Add cannot find the art already held and has to go
  // to the file again.
  const auto art = [] {
    TMagicList list;
    list.Add("fist.ini");
  };
  const auto arts = [] {
    TMagicList list;
    list.Load("\\Net\\magic.ini", 0);
  };
  const auto traps = [] { Map.LoadTraps("\\Net\\Traps.ini"); };
  const auto font12 = [] {
    TFont12 font;
    font.Load("ASC12.FNT");
  };
  // This font is loaded without a name, so the cases must use the file name that the loader itself
  // knows.
  const auto font16 = [] {
    TFont16 font;
    font.Load();
  };
  const auto fontfx = [] {
    auto font = std::make_unique<TFontfx>();
    font->LoadFont("libian20.fon");
  };
  // These names are kept in variables because the rows hold only their c_str() pointers; a
  // temporary string would be gone before the table is run.
  const std::string mapFile = "\\Net\\Maps\\arena\\arena.map", sec = "\\Net\\Maps\\arena\\arena.sec";
  const std::string mex = "\\Net\\Maps\\arena\\arena.mex", obj = "\\Net\\Maps\\arena\\arena.obj";
  // The start of the log line for each of these files; the rows add only what was wrong.
  const std::string secLine = "File \"\\Net\\Maps\\arena\\arena.sec\" ";
  const std::string mexLine = "File \"\\Net\\Maps\\arena\\arena.mex\" ";
  const std::string objLine = "File \"\\Net\\Maps\\arena\\arena.obj\" ";
  const std::string npcLine = "File \"\\save\\game\\arena.npc\" ";
  // A complete start position is 16 hex digits. The row that adds Pos02=0b0000 has only 6 there,
  // so that position is the one named as damaged.
  const std::string pos = "Pos01=0a00000014000000\r\n";
  // The counts in the lines follow from the bytes. Two sectors are claimed but only 20 bytes
  // follow, so the first is cut. An object count of 3 with only OBJ000 present leaves 2 missing,
  // OBJ001 the first. The small font has 96 glyphs of 12 bytes, 1152 in all, and 600 bytes fill 50
  // of them. A row with kNothing expects the reader's own "not found" line, which differs from
  // that for a file that is there and refused.
  const Case cases[] = {
      {"map file that is a FIFO", mapFile.c_str(), kFifo, mapCheck,
       "TMap::Check(arena.map) Fail: a FIFO, not a regular file"},
      {"map file that is a folder", mapFile.c_str(), kFolder, mapCheck,
       "TMap::Check(arena.map) Fail: a directory, not a regular file"},
      {"map file of no bytes", mapFile.c_str(), Bytes(""), mapCheck, "TMap::Check(arena.map) Fail: empty"},
      {"map file cut in its cells", mapFile.c_str(), Bytes(map.substr(0, map.size() - 10)), mapCheck,
       "TMap::Check(arena.map) Fail: cut short: " + std::to_string(map.size() - 10) + " of the " + mapWhole +
           " bytes its head claims"},
      {"map file that starts with garbage", mapFile.c_str(), Bytes("PAM" + map.substr(3)), mapCheck,
       "TMap::Check(arena.map) Fail: not a map file (no \"MAP\" at its start)"},
      {"map file that is not there", mapFile.c_str(), kNothing, mapCheck, "TMap::Check(arena.map) Fail: not found"},
      {"sectors of no bytes", sec.c_str(), Bytes(""), sectors, secLine + "refused: empty"},
      {"sectors cut in a sector", sec.c_str(), Bytes(std::string("\0\2", 2) + std::string(20, '\0')), sectors,
       secLine + "refused: cut short inside sector 1 of 2"},
      {"sectors cut in a portal", sec.c_str(), Bytes(OneSector(3).substr(0, 100)), sectors,
       secLine + "refused: cut short inside portal 1 of 1 of sector 1 of 1"},
      {"sectors with a portal too wide", sec.c_str(), Bytes(OneSector(11)), sectors,
       secLine + "refused: portal 1 of 1 of sector 1 of 1 has a Width of 11 (1 to 10)"},
      {"sectors that are a FIFO", sec.c_str(), kFifo, sectors, secLine + "refused: a FIFO, not a regular file"},
      {"sectors that are not there", sec.c_str(), kNothing, sectors,
       "ViewAngle::LoadSectors(\"\\Net\\Maps\\arena\\arena.sec\") not found"},
      {"starts of no bytes", mex.c_str(), Bytes(""), starts, mexLine + "refused: empty"},
      {"starts of garbage", mex.c_str(), Bytes("\x01\x02garbage\x7f\r\n\x03"), starts,
       mexLine + "refused: holds no [section]"},
      {"starts without a count", mex.c_str(), Bytes("[ReBornPos]\r\n" + pos), starts,
       mexLine + "refused: no start count ([ReBornPos] Count)"},
      {"starts cut in a position", mex.c_str(), Bytes("[ReBornPos]\r\nCount=2\r\n" + pos + "Pos02=0b0000"), starts,
       mexLine + "damaged: Pos02 is not 16 hex digits"},
      {"starts cut after a position", mex.c_str(), Bytes("[ReBornPos]\r\nCount=3\r\n" + pos), starts,
       mexLine + "damaged: its Count of 3 starts names more than its 1 positions set (Pos01 to Pos16)"},
      {"objects of no bytes", obj.c_str(), Bytes(""), objects, objLine + "refused: empty"},
      {"objects of garbage", obj.c_str(), Bytes("\x89PNG\r\n\x1a\n"), objects, objLine + "refused: holds no [section]"},
      {"objects without a count", obj.c_str(), Bytes("[OBJ000]\r\nObjName=a\r\n"), objects,
       objLine + "refused: no object count ([Head] Count)"},
      {"objects cut after a record", obj.c_str(),
       Bytes("[Head]\r\nCount=3\r\n\r\n[OBJ000]\r\nObjName=a\r\nMapX=3\r\nMapY=3\r\n"), objects,
       objLine + "damaged: its Count of 3 names 2 sections that it does not hold (OBJ001 the first), read with the "
                 "defaults"},
      {"objects without their first record", obj.c_str(),
       Bytes("[Head]\r\nCount=2\r\n\r\n[OBJ001]\r\nObjName=a\r\nMapX=3\r\nMapY=3\r\n"), objects,
       objLine + "damaged: its Count of 2 names 1 section that it does not hold (OBJ000), read with the defaults"},
      {"a map's characters of no bytes", "\\save\\game\\arena.npc", Bytes(""), characters, npcLine + "refused: empty"},
      {"a map's characters without their first record", "\\save\\game\\arena.npc",
       Bytes("[Head]\r\nCount=2\r\n\r\n[NPC001]\r\nName=a\r\nMapX=3\r\nMapY=3\r\n"), characters,
       npcLine + "damaged: its Count of 2 names 1 section that it does not hold (NPC000), read with the defaults"},
      {"a map's characters cut after a record", "\\save\\game\\arena.npc",
       Bytes("[Head]\r\nCount=2\r\n\r\n[NPC000]\r\nName=a\r\nMapX=3\r\nMapY=3\r\n"), characters,
       npcLine + "damaged: its Count of 2 names 1 section that it does not hold (NPC001), read with the defaults"},
      {"a character template of no bytes", "\\ini\\npc\\man.ini", Bytes(""), npcTemplate,
       "File \"\\ini\\npc\\man.ini\" refused: empty"},
      {"a character template without its record", "\\ini\\npc\\man.ini", Bytes("[Other]\r\nName=a\r\n"), npcTemplate,
       "File \"\\ini\\npc\\man.ini\" refused: holds no [INIT] section"},
      {"an object template of garbage", "\\ini\\obj\\box.ini", Bytes("\x01\x02\x03"), objTemplate,
       "File \"\\ini\\obj\\box.ini\" refused: holds no [section]"},
      {"an art of no bytes", "\\ini\\magic\\fist.ini", Bytes(""), art, "File \"\\ini\\magic\\fist.ini\" refused: empty"},
      {"an art without its record", "\\ini\\magic\\fist.ini", Bytes("[Level1]\r\nManaCost=3\r\n"), art,
       "File \"\\ini\\magic\\fist.ini\" refused: holds no [Init] section"},
      {"the list of arts of no bytes", "\\Net\\magic.ini", Bytes(""), arts, "File \"\\Net\\magic.ini\" refused: empty"},
      {"traps of no bytes", "\\Net\\Traps.ini", Bytes(""), traps, "File \"\\Net\\Traps.ini\" refused: empty"},
      {"traps of garbage", "\\Net\\Traps.ini", Bytes("\x01\x02\x03"), traps,
       "File \"\\Net\\Traps.ini\" refused: holds no [section]"},
      {"the 6x12 font of no bytes", "\\font\\ASC12.FNT", Bytes(""), font12, "File \"\\font\\ASC12.FNT\" refused: empty"},
      {"the 6x12 font cut", "\\font\\ASC12.FNT", Bytes(std::string(600, '\0')), font12,
       "File \"\\font\\ASC12.FNT\" damaged: holds 600 of the 1152 bytes of its 96 glyphs; the glyphs past them blank"},
      {"the GB2312 font of no bytes", "\\font\\HZK16.FNT", Bytes(""), font16, "File \"\\font\\HZK16.FNT\" refused: empty"},
      {"the GB2312 font a FIFO", "\\font\\HZK16.FNT", kFifo, font16,
       "File \"\\font\\HZK16.FNT\" refused: a FIFO, not a regular file"},
      {"the 20-dot font a folder", "\\font\\libian20.fon", kFolder, fontfx,
       "File \"\\font\\libian20.fon\" refused: a directory, not a regular file"},
      {"the 20-dot font cut in its head", "\\font\\libian20.fon", Bytes("Fontfx Ver 1.0"), fontfx,
       "File \"\\font\\libian20.fon\" refused: cut short inside its head"},
  };
  ExpectEachNamedOnce(cases);
}

// A template or an art that holds no record adds nothing of defaults: the
// character and the object are not added, the art reads as one not there.
TEST_F(RefusedFiles, ATemplateThatHoldsNoRecordAddsNothing) {
  // One content used for all three kinds of template, and whether it holds a record that may be
  // added.
  struct Template {
    const char* what;
    std::string bytes;
    bool adds;
  };
  // The first row is the control: it shows that a good record does get added, so the refusals
  // below it mean something.
  const Template templates[] = {
      {"a record", gamedata::IniText().Section("INIT").Key("Name", "a").Text(), true},
      {"no bytes", "", false},
      {"another section", "[Other]\r\nName=a\r\n", false},
      {"UTF-16 text", Utf16("[INIT]\r\nName=a\r\n", true, false), false},
  };
  for (const Template& t : templates) {
    SCOPED_TRACE(t.what);
    testsupport::TempDir game;
    SetGameRoot(game.path());
    // The character and the object get the same bytes, since both read their record from a section
    // written INIT.
    gamedata::WriteFile(game.path(), "\\ini\\npc\\man.ini", t.bytes);
    gamedata::WriteFile(game.path(), "\\ini\\obj\\box.ini", t.bytes);
    std::string art = t.bytes;
    // An art's section is written Init, so the name is changed in its copy. The loop ends because
    // the replacement no longer matches the search. The UTF-16 text is left as it is, since zero
    // bytes stand between its letters and INIT is not found in it.
    for (std::size_t at = art.find("INIT"); at != std::string::npos; at = art.find("INIT")) art.replace(at, 4, "Init");
    gamedata::WriteFile(game.path(), "\\ini\\magic\\fist.ini", art);
    // Add gives 0 when nothing was added. The count is checked as well, so an entry left in the
    // set behind a 0 would be noticed.
    const int npc = NpcSet.Add(2, 2, 0, "man.ini");
    EXPECT_EQ(npc != 0, t.adds);
    EXPECT_EQ(NpcSet.Count(), t.adds ? 1 : 0);
    // The set is global, so it is emptied here for the next row's count to start at 0.
    NpcSet.Clear();
    const int object = ObjSet.Add(2, 2, 0, "box.ini");
    EXPECT_EQ(object != 0, t.adds);
    EXPECT_EQ(ObjSet.Count(), t.adds ? 1 : 0);
    ObjSet.Clear();
    TMagicList list;
    const int entry = list.Add("fist.ini");
    // An art differs from the other two: it gets an entry even when its file is refused, so the
    // entry number cannot tell the cases apart.
    ASSERT_NE(entry, 0);
    // The name tells them apart: an art without a record carries the placeholder name. The
    // comparison must be true exactly when the row adds nothing, and the text is converted to
    // GB2312 because the list holds its names in that encoding.
    EXPECT_EQ(std::string(list[entry].Name) == "名字错误"_gb, !t.adds) << list[entry].Name;
  }
  // The loop's last folder no longer exists, so the root returns to the fixture's folder.
  SetGameRoot(dir_.path());
}

// One run of the whole game with one damaged file. Unlike Case, it is checked from outside, by the
// exit status, the log file and the error output.
struct GameCase {
  const char* what;
  bool bare;         // a folder with one font and the damaged file, else a copy of the demo
  const char* file;  // with "/"
  Damaged damage;
  bool lobby;        // the lobby road to a game (ending at the deadline when it cannot go on)
  const char* line;  // in the debug log, once
  // The exit status expected of the game: 0 where it carries on without the file, and 1 for the
  // resource pack, without which it does not start.
  int status = 0;
};

// Writes the input script for one run. The cases seen on the way to the title need only a short
// deadline to end the run. The others walk through the lobby and then quit, with a longer deadline
// for when a refused file keeps them from getting into a game.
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
    // The script is made before the damage is put in place, so EnterGame is handed a folder that
    // is still whole.
    const std::string script = ScriptFor(game, c.lobby);
    Put(game, c.file, c.damage);
    e2e::Process p = e2e::StartGame(game, script);
    // The game is a process of its own, so its log is complete only once it has ended; a wrong
    // status stops the test here, before the log is read.
    ASSERT_EQ(e2e::WaitFor(p, 60000), c.status);
    // The log is read from the file in the game folder, since the in-memory log of this process
    // knows nothing of the other one.
    const std::string log = e2e::ReadFile(game + "/debug.txt");
    EXPECT_EQ(Occurrences(log, std::string(c.line) + "\r\n"), 1) << log;
    // Only the resource pack rows end with 1, and for these the message to the player is checked
    // too: it has to name the pack, call it damaged and not use the wording "holds neither".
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
  // The demo's pack has to go first, because a link cannot be created over an existing name.
  fs::remove(game + "/Data/NetRes.dat");
  // The name is there but leads to a device. The expected text speaks of a device and not of a
  // link, so the check has to look at what the link points to.
  fs::create_symlink("/dev/null", game + "/Data/NetRes.dat");
  // The script sets no deadline and no quit, since the game is expected to end by itself with
  // status 1 on the refused pack.
  e2e::Process p = e2e::StartGame(game, "0 instance e2e-refused-link\n");
  ASSERT_EQ(e2e::WaitFor(p, 60000), 1);
  EXPECT_NE(e2e::ReadFile(game + "/debug.txt").find("File \"\\Data\\NetRes.dat\" refused: a device, not a regular file"),
            std::string::npos);
  // The reason stands in the message to the player as well as in the log.
  EXPECT_NE(e2e::ReadFile(p.stderrPath).find("is damaged (a device, not a regular file)"), std::string::npos);
}

}  // namespace
