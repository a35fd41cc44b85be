#include "world/Game.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/MouseCursor.h"
#include "engine/WvDebug.h"
#include "interface/Panels.h"
#include "interface/Talk.h"
#include "media/Font16.h"
#include "media/Music.h"
#include "net/Chat.h"
#include "net/NetPlayerSet.h"
#include "net/Records.h"
#include "platform/Clock.h"
#include "script/Script.h"
#include "shell/GameInit.h"
#include "shell/Screen.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/MapList.h"
#include "world/NpcSet.h"
#include "world/ObjSet.h"
#include "world/Option.h"
#include "world/Player.h"
#include "world/SnapShot.h"
#include "world/ViewAngle.h"

TGame Game;

namespace {

constexpr GameReceivers kDefaultReceivers{
    [] { return Chat.IsInputOpen(); },
    [](WvMsg& m) { Chat.OnKey(m); },
    [](WvMsg& m) { Talk.HandleMessage(m); },
    [](WvMsg& m) { Panels.HandleMessage(m); },
    [](WvMsg& m) { Player.OnInput(m); },
};
constinit GameReceivers g_receivers = kDefaultReceivers;

constexpr std::uint32_t kJoinWaitMs = VNetPlayerSet::kJoinWaitMs;

}  // namespace

GameReceivers& GameReceiverTable() { return g_receivers; }
const GameReceivers& GameDefaultReceivers() { return kDefaultReceivers; }

int TGame::SetWindow(plat::WindowId w) {
  window = w;
  return 1;
}

void TGame::GetScreenRect(WvRect& rect) const { ScreenGetRect(rect); }

void TGame::UpdateViewRect() {
  GetScreenRect(viewRect);
  Map.SetViewRect(viewRect);
  Panels.Layout(viewRect);
}

void TGame::Run() {
  NetPlayerSet.DispatchAll();
  UpdateViewRect();
  ScreenPollInput();
  HandleInput();
  Chat.Expire();
  ObjSet.Update();
  NpcSet.Update();
  FlySet.Update();
  Script.Continue();
  Map.TickTiles();
  Map.Update();
  BgMusic.Update();
  Draw();
  // What the frame's scripts changed goes to the saved game once.
  Script.SaveVars();
}

void TGame::HandleInput() {
  WvMsg message;
  while (MessageQueue.Get(message)) {
    if (message.code == WvMsgCode::KeyDown && g_receivers.chatInputOpen()) g_receivers.chat(message);
    if (message.code == WvMsgCode::KeyDown) HotKey(message);
    g_receivers.talk(message);
    g_receivers.panels(message);
    g_receivers.player(message);
  }
}

void TGame::HotKey(const WvMsg& message) {
  const int key = message.p1;
  const bool alt = (message.p2 & WvModifier::Alt) != 0;
  switch (key) {
    case DIKey::F8:
      NetPlayerSet.ShowScore(0);
      break;
    case DIKey::Tab:
      Map.minimapShown = !Map.minimapShown;
      break;
    case DIKey::Enter:
      if (alt) SwitchDisplay();
      break;
    case DIKey::C:
      if (alt && Option.EnableCheat) {
        Talk.CloseIfOpen();
        Script.Reset();
      }
      break;
    case DIKey::ScrollLock:
      if (alt) SnapShot.SnapMap();
      else SnapShot.Snap();
      break;
    case DIKey::F11:
      Chat.ToggleInput();
      break;
    case DIKey::F12:
      chatLines = !chatLines;
      break;
    default:
      break;
  }
}

void TGame::SwitchDisplay() {
  if (DDGetMode() == 0) {
    plat::SetPopupStyle();
    SetDisplayMode(1);
    plat::ShowMainWindow(false);
  } else {
    plat::SetWindowedStyle();
    SetDisplayMode(0);
    plat::ShowMainWindow(false);
  }
  if (sectors) Sight.BuildBuffers(DDGetWidth(), DDGetHeight());
}

void TGame::SetDisplayMode(int mode) {
  if (mode == DDGetMode()) return;
  DDSetDisplayConfig(mode, 640, 480);
  GameInitDirectDraw();
  GameInitDirectInput();
  MouseCursor.Poll();
  MouseCursor.SetPos(320, 240);
  GameSetClientSize();
}

void TGame::Draw() {
  framesPerSecond = static_cast<std::int32_t>(frameTimer.CountFrame());
  late = 0;
  skipCounter = 0;
  if (frameTimer.LimitFrame()) {
    late = 1;
    skipCounter = 0;
  }
  NetPlayerSet.GetTraffic(receiveRate, sendRate);
  // A late frame is updated but not drawn.
  if (skipCounter < late) {
    ++skipCounter;
    return;
  }
  skipCounter = 0;
  if (sectors) Sight.Update(viewRect);
  UpdateLights();
  DDSetClipRect(viewRect);
  DDClear(clearColor);
  if (DDLockBackBuf()) {
    Map.Draw();
    Chat.Draw();
    Panels.Draw();
    Player.DrawSpectator();
    DrawDebugLine();
    DDUnlockBackBuf();
  }
  SetClipperWindow();
  DDFlip();
}

void TGame::UpdateLights() {
  Map.ResetLights(MainLum);
  NpcSet.Light();
  ObjSet.Light();
  FlySet.Light();
  Map.Darken(FadeLum);
}

void TGame::DrawDebugLine() {
  if (!Option.EnableCheat) return;
  char line[128];
  std::snprintf(line, sizeof line, "FPS = %d, NetReceiveRate = %d, NetSendRate = %d", framesPerSecond,
                static_cast<int>(receiveRate), static_cast<int>(sendRate));
  Font16.SetColor(0xFFFF);
  Font16.SetTextArea(640, 480);
  Font16.TextOut(viewRect.left, viewRect.top, line);
  const char* ping = NetPlayerSet.GetPingText();
  const int length = static_cast<int>(std::strlen(ping));
  Font16.TextOut(viewRect.right - 8 * length, viewRect.top + 20, ping);
}

void TGame::SetClipperWindow() { DDSetClipperWindow(DDGetMode() == 1 ? plat::kNoWindow : window); }

void TGame::SetMainLum(std::int32_t level) {
  if (level >= 0 && level <= 31) MainLum = level;
}

void TGame::SetFadeLum(std::int32_t level) {
  if (level >= 0 && level <= 31) FadeLum = level;
}

int TGame::InitLocalPlayer() { return NetPlayerSet.CreateLocalPlayer(); }

int TGame::StartNetGame() {
  NetPlayerSet.ResetSession();
  Chat.Clear();
  // A button or a drag held when the last game ended never saw its release.
  Panels.Release();
  Player.Goods.Clear();
  if (!LoadNetMap()) {
    // A session this machine created or joined is not left open behind it.
    NetPlayerSet.Leave();
    return 0;
  }
  if (InitLocalPlayer() != 1) {
    DebugLog("InitLocalPlayer fail!");
    NetPlayerSet.Leave();
    return 0;
  }
  const std::uint32_t start = plat::GetTickCount();
  while (!NetPlayerSet.IsJoined()) {
    // The host's session-init message is applied here, on the main thread,
    // once, while nothing else touches the world.
    std::unique_ptr<std::uint8_t[]> init;
    std::uint32_t size = 0, sender = 0;
    if (NetPlayerSet.TakeSessionHostInit(init, size, sender) && NetPlayerSet.OnSessionHostInit(init.get(), size, sender))
      break;
    // The host turned us away and said why: no use waiting on.
    if (NetJoinRefused word; NetPlayerSet.JoinRefusal(word)) {
      DebugLog("The session host turned the join away (reason %u, again in %u s)",
               static_cast<unsigned>(word.reason), static_cast<unsigned>(word.seconds));
      NetPlayerSet.Leave();
      return kNetGameRefused;
    }
    if (plat::GetTickCount() - start > kJoinWaitMs) {
      DebugLog("Warning:: Cant setup connect with SessionHost");
      // The host frees the seat at once instead of waiting for silence.
      NetPlayerSet.Leave();
      return 0;
    }
    plat::Sleep(1);
  }
  return 1;
}

bool IsLocalMapName(const char* name) {
  if (!name || !name[0]) return false;
  const std::string_view n(name);
  // A map name is one folder name below "\Net\Maps": nothing that could
  // climb out of it or name another place.
  if (n == "." || n == ".." || n.find_first_of("\\/:") != std::string_view::npos) return false;
  return NetMapList.Contains(n);
}

namespace {

// A network map's INI, "\Net\Maps\NAME\NAME.ini".
std::string NetMapIni(const char* mapName) {
  return std::string("\\Net\\Maps\\") + mapName + "\\" + mapName + ".ini";
}

}  // namespace

int TGame::CheckNetMap(const char* mapName) {
  if (!IsLocalMapName(mapName)) return 0;
  const std::string path = NetMapIni(mapName);
  TMyIniFile ini;
  if (!ini.Open(path)) {
    DebugLog("TGame::CheckNetMap(%s) Fail", path.c_str());
    return 0;
  }
  char mapFile[80];
  ini.ReadString("Main", "Map", "", mapFile, sizeof mapFile);
  if (!mapFile[0]) {
    DebugLog("TGame::CheckNetMap(%s) Fail: no map file", path.c_str());
    return 0;
  }
  return TMap::Check(mapFile);
}

int TGame::LoadNetMap() {
  // The map name comes from the session, that is from a peer: only a map
  // of our own list is opened.
  char mapName[sizeof ChosenSession.mapName + 1] = {};
  std::memcpy(mapName, ChosenSession.mapName, sizeof ChosenSession.mapName);
  if (!IsLocalMapName(mapName)) return 0;
  const std::string path = NetMapIni(mapName);
  TMyIniFile ini;
  if (!ini.Open(path)) {
    DebugLog("TGame::LoadNetMap(%s) Fail", path.c_str());
    return 0;
  }
  char mapFile[80];
  ini.ReadString("Main", "Map", "", mapFile, sizeof mapFile);
  sectors = ini.ReadInteger("Main", "LoadSect", 0);
  Map.minimapAllowed = ini.ReadInteger("Main", "LittleMap", 1);
  char objFile[80];
  ini.ReadString("Main", "Obj", "", objFile, sizeof objFile);
  MainLum = ini.ReadInteger("Main", "Lum", 0);
  char music[80];
  ini.ReadString("Main", "Music", "", music, sizeof music);
  // A map that did not load starts no game on a black screen.
  if (!mapFile[0]) DebugLog("TGame::LoadNetMap(%s) Fail: no map file", path.c_str());
  if (!Map.Load(mapFile)) return 0;
  if (sectors) {
    Sight.LoadSectors(mapFile);
    sectors = 1;
  }
  ObjSet.LoadFromMap(objFile);
  // The map's characters come with its start script (a tile script on the
  // start cells).
  BgMusic.Play(music);
  Panels.Refresh();
  return 1;
}

void TGame::LoadGame(int slot) {
  if (slot < 0 || slot > 6) return;
  // The script variables live in the saved game's "game.ini": what is
  // pending goes out before the slot is copied over it, and the copy's
  // values are read afterwards.
  Script.SaveVars();
  CopySaveSlot(slot);
  Script.ReloadVars();
  Option.Load("\\save\\game\\option.ini");
  LoadState("\\save\\game\\game.ini");
  Panels.Refresh();
}

void TGame::LoadState(const char* path) {
  TMyIniFile ini;
  if (!ini.Open(path ? path : "")) {
    DebugLog("TGame::LoadState(%s) Fail", path ? path : "");
    return;
  }
  char name[80];
  ini.ReadString("State", "Map", "", name, sizeof name);
  Map.Load(name);
  // The traps a saved game's scripts have used up stay used up.
  Map.LoadTraps("\\save\\game\\Traps.ini");
  Player.Load("\\save\\game\\player.ini");
  ini.ReadString("State", "Npc", "", name, sizeof name);
  NpcSet.Load(name);
  ini.ReadString("State", "Obj", "", name, sizeof name);
  ObjSet.Load(name);
  ini.ReadString("State", "Bgm", "", name, sizeof name);
  BgMusic.Play(name);
  FadeLum = ini.ReadInteger("State", "FadeLum", 31);
  MainLum = ini.ReadInteger("State", "MainLum", 31);
}
