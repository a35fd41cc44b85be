// What the demo game gives the local player: its goods, the names, icons
// and descriptions the martial-arts list shows for each art file, the
// network game's list of arts ("\Net\magic.ini"), the level table and the
// six player keys of the four classes. mkgame writes them and the tests
// check the game against them.
#pragma once

#include <string>
#include <vector>

#include "gamedata/PlayerData.h"

namespace gamedata {

struct DemoGoods {
  std::string file;  // in "\ini\goods"; the icon is the same name with ".mpc"
  GoodsSpec goods;
};
const std::vector<DemoGoods>& DemoGoodsList();

struct DemoArtKeys {
  std::string file;  // the art file in "\ini\magic"
  ArtListKeys keys;  // the icon is in "\mpc\magic"
};
const std::vector<DemoArtKeys>& DemoArtListKeys();
// The keys of one art file, or null.
const ArtListKeys* FindDemoArtKeys(const std::string& file);

// "\Net\magic.ini": every art the demo teaches, by network index.
const std::vector<ArtListEntry>& DemoNetArts();
// "\ini\level\level.ini": ten levels.
const std::vector<LevelRow>& DemoLevels();
// The scripts of the goods that are script items, in "\script\goods".
struct DemoScript {
  std::string file;
  std::string text;
};
const std::vector<DemoScript>& DemoGoodsScripts();
// The pick-up scripts of the map objects, in each map's script folder.
const std::vector<DemoScript>& DemoPickUpScripts();

}  // namespace gamedata
