#include "shell/GameInit.h"

#include "engine/DInput.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/MciVideo.h"
#include "engine/MouseCursor.h"
#include "engine/WvDebug.h"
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

int GameInit() {
  GetGameRoot();
  if (!DataFile.Open("\\Data\\NetRes.dat")) DebugLog("Can't Open Data File : Varlo2.dat");
  if (!GameInitDirectDraw()) {
    DebugLog("DirectDraw Init fail !");
    return 0;
  }
  if (!GameInitDirectInput()) {
    DebugLog("DirectInput Init fail !");
    return 0;
  }
  if (!GameInitDirectSound()) DebugLog("DirectSound Init fail !");
  if (!GameInitDirectPlay()) DebugLog("DirectPlay Init fail !");
  if (!Map.Init()) {
    DebugLog("Map Init fail !");
    return 0;
  }
  if (!Game.SetWindow(GameForm->GameView.Handle())) {
    DebugLog("WvGame Init fail !");
    return 0;
  }
  if (!Font12.Load("ASC12.FNT")) DebugLog("ASC12.FNT Load fail !");
  if (!Font16.Load()) DebugLog("16 Dot Font File Load fail !");
  if (!Fontfx.LoadFont("libian20.fon")) DebugLog("20 Dot Font File Load fail !");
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
  plat::RaiseThreadPriority();
  return 1;
}

void GameDone() {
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
