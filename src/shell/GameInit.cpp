#include "shell/GameInit.h"

#include <cstdio>
#include <string>

#include "engine/DInput.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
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
// too.
void EchoStartUpLog(const std::string& why) {
  std::fprintf(stderr, "varlo2net: %s\n%s", why.c_str(), DebugLogText().c_str());
  std::fflush(stderr);
}

int StartUpFailed() {
  EchoStartUpLog("start-up failed; the debug log says:");
  return 0;
}

constexpr const char* kPack = "\\Data\\NetRes.dat";

// Why the resource pack keeps the game from starting, empty when it does
// not: an entry read so far was damaged (or its reader refused it), its
// directory is out of order (a lookup then misses files it holds) or its
// entries share bytes, or, when not one font could be read, it is there at
// all (refused, or open and holding none of them).
std::string PackDamage(bool anyFont) {
  if (DataFile.IsOpen()) {
    if (DataFile.DamagedEntries() > 0) return "the packed file " + DataFile.FirstDamage();
    if (std::string fault = DataFile.LayoutFault(); !fault.empty()) return fault;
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

}  // namespace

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
