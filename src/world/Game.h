// The game object: the in-game screen state. One frame updates the whole
// world and then draws it, paced to 30 frames a second.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "platform/Platform.h"
#include "shell/FrameTimer.h"

// The receivers the game frame offers each message to, in order. The
// program's own are installed from the start; tests swap in recording ones.
struct GameReceivers {
  bool (*chatInputOpen)();
  void (*chat)(WvMsg& message);
  void (*talk)(WvMsg& message);
  void (*panels)(WvMsg& message);
  void (*player)(WvMsg& message);
};
GameReceivers& GameReceiverTable();
const GameReceivers& GameDefaultReceivers();

class TGame {
 public:
  TGame() = default;
  int SetWindow(plat::WindowId window);
  void GetScreenRect(WvRect& rect) const;
  void UpdateViewRect();
  void Run();
  void HandleInput();
  void Draw();
  void SetClipperWindow();
  void SetMainLum(std::int32_t level);
  void SetFadeLum(std::int32_t level);
  std::int32_t GetFadeLum() const { return FadeLum; }
  void SetDisplayMode(int mode);
  int StartNetGame();
  // 0 when the chosen map is not one of the list, its map INI cannot be
  // opened or its map file does not load (each but the first logged).
  int LoadNetMap();
  // The checks of LoadNetMap on a map of the list without loading it: the
  // lobby asks before it creates or joins a session. 1 or 0 (logged).
  static int CheckNetMap(const char* mapName);
  int InitLocalPlayer();
  void LoadGame(int slot);
  void LoadState(const char* path);
  void UpdateLights();

  plat::WindowId window = plat::kNoWindow;
  WvRect viewRect{};
  std::int32_t MainLum = 31;
  std::int32_t FadeLum = 31;
  std::uint32_t clearColor = 0;
  TFrameTimer frameTimer;
  std::int32_t framesPerSecond = 0;
  std::uint32_t late = 0;
  std::uint32_t skipCounter = 0;
  std::uint32_t receiveRate = 0;
  std::uint32_t sendRate = 0;
  std::int32_t sectors = 0;
  std::int32_t chatLines = 1;

 private:
  void HotKey(const WvMsg& message);
  void SwitchDisplay();
  void DrawDebugLine();
};

// True when the map list of "\Net\Maps\MapInfo.ini" (as the lobby read it
// last, NetMapList) holds the name and the name names a folder directly
// under "\Net\Maps".
bool IsLocalMapName(const char* name);

extern TGame Game;
