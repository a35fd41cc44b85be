// The INI files the game reads, all from one text: the map list
// "\Net\Maps\MapInfo.ini", the map's INI ("\Net\Maps\arena\arena.ini",
// section "Main"), its ".mex" start positions, "\Net\Traps.ini", the
// options and a saved game's "game.ini". Each reader takes its own
// sections, so one text written as every file reaches all of them; the map
// file itself is a small valid one, so that the readers after it run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzGame.h"
#include "gamedata/MapWriter.h"
#include "net/Records.h"
#include "world/Game.h"
#include "world/Map.h"
#include "world/MapList.h"
#include "world/Option.h"

namespace {

void Put(const fuzzgame::Game& game, const std::string& file, const std::string& bytes) {
  game.Write(file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzgame::Game& game = fuzzgame::TheGame();
  static const bool ready = [&] {
    std::error_code ec;
    for (const char* folder : {"/Net/Maps/arena", "/save/game"}) std::filesystem::create_directories(game.root + folder, ec);
    gamedata::MapSpec desc;
    desc.Resize(20, 40);
    Put(game, "Net/Maps/arena/arena.map", gamedata::WriteMapFile(desc));
    return Map.Init() == 1;
  }();
  if (!ready) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* file : {"Net/Maps/MapInfo.ini", "Net/Maps/arena/arena.ini", "Net/Maps/arena/arena.mex",
                           "Net/Traps.ini", "save/game/option.ini", "save/game/game.ini"}) {
    Put(game, file, text);
  }

  TMapList maps;
  if (maps.Load()) {
    for (int i = -1; i <= maps.Count(); ++i) (void)(maps.Entry(i).Name[0] + maps.Entry(i).Comment[0]);
    (void)maps.Contains("arena");
  }
  // The map as a session names it: only a listed name is opened.
  std::memset(ChosenSession.mapName, 0, sizeof ChosenSession.mapName);
  std::memcpy(ChosenSession.mapName, "arena", 5);
  Game.LoadNetMap();
  Map.ResetLights(Game.MainLum);
  Map.Update();
  Map.Draw();
  std::int32_t column = 0, row = 0;
  for (int i = 0; i < 20; ++i) Map.GetRebornPos(column, row);
  Map.GetRedPos(column, row);
  Map.GetWhitePos(column, row);
  Option.Load("\\save\\game\\option.ini");
  Game.LoadState("\\save\\game\\game.ini");
  Map.ResetLights(Game.MainLum);
  Map.Darken(Game.GetFadeLum());
  Map.Draw();
  return 0;
}
