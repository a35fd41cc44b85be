#include "shell/GameInit.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DInput.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/MciVideo.h"
#include "engine/MouseCursor.h"
#include "engine/WvDebug.h"
#include "frontend/SelectPlayer.h"
#include "frontend/SelectSession.h"
#include "interface/Panels.h"
#include "media/DxSound.h"
#include "media/Font12.h"
#include "media/Font16.h"
#include "media/Fontfx.h"
#include "net/Chat.h"
#include "net/DPlay.h"
#include "net/PinYin.h"
#include "script/Script.h"
#include "shell/Gvmain.h"
#include "shell/Screen.h"
#include "world/Game.h"
#include "world/Map.h"

int GameInitDirectDraw() {
  if (!DDInit(GameForm->Handle())) return 0;
  if (DDGetBitCount() != 16) {
    plat::MessageBox(GameForm->Handle(), "Screen BPP should be 16 !", "");
    return 0;
  }
  return 1;
}

int GameInitDirectInput() { return DIInit(GameForm->Handle()) ? 1 : 0; }

int GameInitDirectSound() {
  DSReset();
  return DSBackEnd.Init(GameForm->Handle()) ? 1 : 0;
}

void GameResetDirectPlay() { DPlay.Release(); }

int GameInitDirectPlay() {
  GameResetDirectPlay();
  if (DPlay.Init(GameForm->Handle()) != 1) {
    DebugLog("DirectPlay Create fail !");
    return 0;
  }
  return 1;
}

void GameSetClientSize() { plat::SetClientSize(640, 480); }

void GamePaint() { ScreenPaintFrame(); }

void GameSetPaintHook() { GameForm->GameView.SetPaintCallback(GamePaint); }

namespace {

// The debug log is written only when the program ends; when start-up went
// wrong in a way a user must hear about, its lines so far go to the console
// too, and to a window of their own where no terminal shows them.
void EchoStartUpLog(const std::string& why) {
  const std::string log = DebugLogText();
  std::fprintf(stderr, "varlo2net: %s\n%s", why.c_str(), log.c_str());
  std::fflush(stderr);
  plat::ShowFailedStart(FailedStartText(why, log).c_str(), kApplicationTitle);
}

int StartUpFailed() {
  EchoStartUpLog("start-up failed; the debug log says:");
  return 0;
}

constexpr const char* kPack = "\\Data\\NetRes.dat";

// Why the resource pack keeps the game from starting, empty when it does
// not: an entry read so far was damaged (or its reader refused it), or,
// when not one font could be read, it is there at all (refused, or open and
// holding none of them). A directory out of order or whose entries share
// bytes ended the start before anything was read from it.
std::string PackDamage(bool anyFont) {
  if (DataFile.IsOpen()) {
    if (DataFile.DamagedEntries() > 0) return "the packed file " + DataFile.FirstDamage();
    if (anyFont) return {};
    const std::string fault = DataFile.DirectoryFault();
    return fault.empty() ? "none of the fonts can be read from it or from the folder" : fault;
  }
  if (!anyFont && DataFile.Refusal()) return DataFile.Refusal();
  return {};
}

int PackDamaged(const std::string& why) {
  LogRefusedFile(kPack, why);
  // A pack refused whole leaves the folder's own fonts, and there are none.
  const char* fonts = DataFile.IsOpen() ? "" : " and the folder holds no fonts either";
  EchoStartUpLog("the resource pack (Data/NetRes.dat) of the game folder " + GameRoot() + " is damaged (" + why + ")" +
                 fonts + ": put the game's files back in place. The debug log so far:");
  return 0;
}

// The length of the UTF-8 character at line[i], 0 when none starts there.
std::size_t Utf8At(std::string_view line, std::size_t i) {
  std::size_t next = i;
  return gb::DecodeUtf8(line.data(), line.size(), next) != 0xFFFFFFFFu ? next - i : 0;
}

// A line as the window draws it, in UTF-8. The program's own text is
// GB2312, a folder's path UTF-8, and a line may hold both (a packed file
// named in the game folder): a line that is all UTF-8 is kept, one that is
// all GB2312 converted, and in any other each character is taken as UTF-8
// where it is, else as GB2312, else shown as "?".
std::string WindowLine(std::string_view line) {
  bool utf8 = true;
  for (std::size_t i = 0, n = 0; utf8 && i < line.size(); i += n) utf8 = (n = Utf8At(line, i)) > 0;
  std::string out;
  if (utf8) return std::string(line);
  if (gb::ToUtf8(line, out)) return out;
  out.clear();
  for (std::size_t i = 0; i < line.size();) {
    std::string one;
    if (const std::size_t n = Utf8At(line, i); n > 0) {
      out.append(line.substr(i, n));
      i += n;
    } else if (i + 1 < line.size() && gb::ToUtf8(line.substr(i, 2), one)) {
      out += one;
      i += 2;
    } else {
      out.push_back('?');
      ++i;
    }
  }
  return out;
}

// Wraps a line at blanks to lines of at most `width` characters; a word
// longer than that is cut, never inside a UTF-8 character.
void Wrap(std::string_view line, std::size_t width, std::string& out) {
  const auto columns = [](std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  do {
    std::size_t cut = line.size();
    if (columns(line) > width) {
      // The byte where the width runs out, then the last blank before it.
      std::size_t at = 0;
      for (std::size_t n = 0; at < line.size(); ++at) {
        if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80 && n++ == width) break;
      }
      const std::size_t blank = line.rfind(' ', at);
      cut = blank != std::string_view::npos && blank > 0 ? blank : at;
    }
    out.append(line.substr(0, cut));
    out.push_back('\n');
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  } while (!line.empty());
}

}  // namespace

std::string FailedStartText(const std::string& message, const std::string& log) {
  constexpr std::size_t kWidth = 96;
  constexpr std::size_t kLogLines = 10;
  std::vector<std::string_view> lines;
  for (std::string_view rest = log; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  std::string out;
  Wrap(WindowLine(message), kWidth, out);
  if (lines.size() > kLogLines) {
    out += "(the last " + std::to_string(kLogLines) + " of its " + std::to_string(lines.size()) +
           " lines; all of them are in debug.txt in the game folder)\n";
    lines.erase(lines.begin(), lines.end() - kLogLines);
  }
  for (const std::string_view line : lines) Wrap(WindowLine(line), kWidth, out);
  if (!out.empty()) out.pop_back();
  return out;
}

int GameCheckPack() {
  const std::string why = PackDamage(true);
  return why.empty() ? 1 : PackDamaged(why);
}

int GameInit() {
  const std::string root = GetGameRoot();
  if (!DataFile.Open(kPack)) {
    DebugLog("Can't Open Data File : Varlo2.dat");
    if (const char* why = DataFile.Refusal()) LogRefusedFile(kPack, why);
  }
  // Nothing is read from a directory that is out of order or whose
  // entries share bytes: whatever came of it could not be trusted.
  if (const std::string why = DataFile.LayoutFault(); !why.empty()) return PackDamaged(why);
  if (!GameInitDirectDraw()) {
    DebugLog("DirectDraw Init fail !");
    return StartUpFailed();
  }
  if (!GameInitDirectInput()) {
    DebugLog("DirectInput Init fail !");
    return StartUpFailed();
  }
  if (!GameInitDirectSound()) DebugLog("DirectSound Init fail !");
  if (!GameInitDirectPlay()) DebugLog("DirectPlay Init fail !");
  if (!Map.Init()) {
    DebugLog("Map Init fail !");
    return StartUpFailed();
  }
  if (!Game.SetWindow(GameForm->GameView.Handle())) {
    DebugLog("WvGame Init fail !");
    return StartUpFailed();
  }
  bool anyFont = false;
  if (Font12.Load("ASC12.FNT")) anyFont = true;
  else DebugLog("ASC12.FNT Load fail !");
  if (Font16.Load()) anyFont = true;
  else DebugLog("16 Dot Font File Load fail !");
  if (Fontfx.LoadFont("libian20.fon")) anyFont = true;
  else DebugLog("20 Dot Font File Load fail !");
  // Without the pack and without a single font nothing could be read or
  // shown: the folder is not a game folder, and the game says so and ends.
  // Either alone is enough to go on (a loose data tree has no pack).
  // A pack that is there but cannot be read, or whose fonts cannot, is
  // damaged, not missing: the folder is the game's, and its files need
  // putting right. So is one whose entries the start reads turn out damaged
  // (here, once the rest has loaded, and once the title has read its own).
  if (const std::string why = PackDamage(anyFont); !why.empty()) return PackDamaged(why);
  if (!DataFile.IsOpen() && !anyFont) {
    EchoStartUpLog("the game folder " + root +
                   " holds neither the resource pack (Data/NetRes.dat) nor the fonts: start the game in its game "
                   "folder. The debug log so far:");
    return 0;
  }
  if (MouseCursor.Init()) {
    MouseCursor.Show();
    GameForm->GameView.SetCursor(-1);
  }
  PinYin.Load();
  Chat.LoadImages();
  Panels.Init();
  ScreenInit(GameForm->GameView.Handle());
  SelectSession.SetWindowHandle(GameForm->Handle());
  VideoParentWindow = GameForm->GameView.Handle();
  MciVideo.Create();
  if (!GameCheckPack()) return 0;
  plat::RaiseThreadPriority();
  return 1;
}

void GameDone() {
  // A join still running uses the session layer: it ends first. The
  // character list is written only when this run changed it.
  SelectSession.WaitForJoin();
  SelectPlayer.SaveIfChanged();
  // Script variables changed since the last frame's write.
  Script.vars.Flush(true);
  MciVideo.Destroy();
  DDRelease();
  DIRelease();
  DSBackEnd.Release();
  // The receive thread is stopped here, while everything it may touch
  // (the debug log, the message queues) still exists, rather than in a
  // destructor that runs after main.
  DPlay.Release();
}
