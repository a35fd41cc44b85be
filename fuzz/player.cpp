// The local player's files from fuzzed text: a player record, a goods file,
// a martial-arts list with one art file and a level table, read by the
// player's own loaders on a small map, then used: goods taken, used, worn,
// thrown; arts learned, cast and levelled; experience gained across the
// table; the player saved. The input is the five texts separated by NUL
// bytes, in that order.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "gamedata/MapWriter.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

void Prepare() {
  static const bool done = [] {
    const std::string& root = fuzzgame::TheGame().root;
    std::error_code ec;
    for (const char* folder : {"Net/Player", "ini/goods", "ini/magic", "ini/level", "save/game"}) {
      std::filesystem::create_directories(root + "/" + folder, ec);
    }
    gamedata::MapSpec mapDesc;
    mapDesc.Resize(24, 48);
    Map.Init();
    Map.LoadFromBytes(gamedata::WriteMapFile(mapDesc));
    Map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
    // Nothing that a test would swap out: the goods' script items and the
    // casts go to the program's own stand-ins.
    return true;
  }();
  (void)done;
}

void Write(const char* file, std::string_view text) {
  fuzzgame::TheGame().Write(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  std::vector<std::string_view> parts;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 4; ++i) {
    const std::size_t cut = rest.find('\0');
    parts.push_back(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  parts.push_back(rest);
  Write("Net/Player/P.ini", parts[0]);
  Write("ini/goods/g.ini", parts[1]);
  Write("Net/magic.ini", parts[2]);
  Write("ini/magic/a.ini", parts[3]);
  Write("ini/level/level.ini", parts[4]);

  Player.LoadNet("P.ini", 100);
  Player.GetGoods("g.ini");
  Player.GetGoods("g.ini");
  const int held = Player.Goods.Find("g.ini");
  Player.Goods.Swap(held, 91);
  Player.ApplyLevel(Player.Level);
  Player.AddExp(Player.LevelUpExp);
  Player.AddExp(0x7FFFFFFF);
  Player.TakeOff(91, 1);
  Player.UseGoods(1);
  Player.UseGoods(held);
  Player.ThrowGoods(held);
  Player.LearnMagic("a.ini");
  for (int e = 0; e < TMagicList::kEntries; ++e) {
    Player.UseMagic(e);
    Player.CastMagicOf(100, e);
    Player.Magics.AddExp(e, 1000);
  }
  Player.CastCurrentMagic();
  Player.AddMagicExp(50);
  Player.SetMagicLevel("a.ini", 3);
  Player.FindMagicByIndex(Player.Magic);
  Player.Save("player.ini");
  Player.Goods.Clear();
  Player.Magics.Clear();
  Player.Free();
  MessageQueue.Clear();
  SetDataDir("");
  return 0;
}
