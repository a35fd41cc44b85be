// An object file of arbitrary text on a small map: loaded, used, taken
// away, added onto, run for a few seconds of a manual clock and drawn. The
// object grid may name only taken slots on their own cells, and clearing the
// set must give every cell its own flags back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "gamedata/GameTree.h"
#include "gamedata/MapWriter.h"
#include "gamedata/ObjWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "platform/Clock.h"
#include "world/Map.h"
#include "world/Obj.h"
#include "world/ObjSet.h"

namespace {

constexpr int kColumns = 12, kRows = 24;

std::string Sprite(int frames, int directions) {
  gamedata::MpcSpec desc;
  desc.width = 6;
  desc.height = 40;
  desc.directions = directions;
  desc.interval = 30;
  desc.palette = {{0, 0, 0}, {200, 80, 40}};
  for (int i = 0; i < frames * directions; ++i) {
    desc.frames.push_back(gamedata::EncodeSpriteFrame(6, 40, std::vector<int>(240, 1)));
  }
  return gamedata::EncodeMpc(desc);
}

struct World {
  plat::ManualClock clock;
  std::vector<std::int8_t> flags;
  bool ok = false;

  World() {
    const std::string& root = fuzzgame::TheGame().root;
    plat::SetClock(&clock);
    gamedata::MapSpec desc;
    desc.Resize(kColumns, kRows);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        // Walls, obstacles and the file's own mark, scattered.
        const int h = (c * 7 + r * 13) % 11;
        desc.At(c, r).flags = static_cast<std::uint8_t>(h == 0 ? 0x80 : h == 1 ? 0x40 : h == 2 ? 0x08 : 0);
      }
    }
    gamedata::WriteFile(root, "\\Net\\Maps\\f\\f.map", gamedata::WriteMapFile(desc));
    gamedata::WriteFile(root, "\\mpc\\object\\a.mpc", Sprite(4, 2));
    gamedata::WriteFile(root, "\\ini\\objres\\a.ini", gamedata::ObjResText("a.mpc", "none.shd"));
    gamedata::WriteFile(root, "\\ini\\objres\\b.ini", gamedata::ObjResText("none.mpc", ""));
    gamedata::ObjRecord corpse;
    corpse.ObjFile = "a.ini";
    corpse.Kind = 2;
    gamedata::WriteFile(root, "\\ini\\obj\\corpse.ini", gamedata::ObjTemplateText(corpse));
    if (!Map.Init() || !Map.Load("f.map")) return;
    Map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) flags.push_back(Map.GetFlags(c, r));
    }
    ok = true;
  }
};

// Every object mark names a taken slot whose cell it is.
void CheckGrid() {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (!(Map.GetFlags(c, r) & MapFlag::Object)) continue;
      const int slot = Map.GetObject(c, r);
      if (slot < 1 || slot >= kObjCount || !Obj[slot].Taken()) std::abort();
      if (Obj[slot].MapX != c || Obj[slot].MapY != r) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (!world.ok) return 0;
  fuzzgame::TheGame().Write("Net/Maps/f/f.obj", data, size);
  ObjSet.LoadFromMap("f.obj");
  CheckGrid();
  for (int step = 0; step < 60; ++step) {
    world.clock.AdvanceMs(step % 20 == 19 ? 5000 : 40);
    const int slot = 1 + step % 12;
    switch (step % 6) {
      case 0: Obj[slot].CanUse(); break;
      case 1: Obj[slot].Use(); break;
      case 2: ObjSet.ApplyGrant(slot, step % 4 == 2); break;
      case 3: Obj[slot].RemoveAfter(1000); break;
      case 4: ObjSet.Add(step % kColumns, step % kRows, step, "corpse.ini"); break;
      case 5: ObjSet.TakeAwayJoined(slot, 3000); break;
    }
    ObjSet.Update();
    Map.ResetLights(10);
    ObjSet.Light();
    Map.Draw();
    CheckGrid();
  }
  ObjSet.Clear();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (Map.GetFlags(c, r) != world.flags[static_cast<std::size_t>(r) * kColumns + c]) std::abort();
    }
  }
  return 0;
}
