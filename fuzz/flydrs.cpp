// An art file of "\ini\magic" read as a missile kind at several levels and
// launched on a small map toward cells near, far and off the map, then run
// for some updates with lights and drawing: no read or write out of bounds,
// no overflow, and every launch ends within its updates' work.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "engine/MouseCursor.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SpritePainter.h"
#include "platform/Clock.h"
#include "world/Fly.h"
#include "world/FlyDrs.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

constexpr int kCaster = 3;
constexpr int kTarget = 4;

bool Ready() {
  // The setup runs once and its result is kept, so after a failure every later input returns at
  // once.
  static const bool ready = [] {
    const fuzzgame::Game& game = fuzzgame::TheGame();
    std::error_code ec;
    std::filesystem::create_directories(game.root + "/ini/magic", ec);
    std::filesystem::create_directories(game.root + "/mpc/effect", ec);
    gamedata::SpriteSet set;
    set.directions = 16;
    for (int i = 0; i < 32; ++i) {
      gamedata::SpriteImage image;
      image.width = image.height = 6;
      image.pixels.assign(36, gamedata::Rgba{static_cast<std::uint8_t>(8 * i), 200, 90, 255});
      set.frames.push_back(image);
    }
    const std::string sprite = gamedata::WriteSpriteFile(set);
    game.Write("mpc/effect/fly.mpc", reinterpret_cast<const std::uint8_t*>(sprite.data()), sprite.size());
    gamedata::MapSpec desc;
    desc.Resize(16, 32);
    for (int r = 0; r < 32; ++r) desc.At(10, r).flags = 0x80;
    desc.At(5, 20).flags = 0x40;
    if (!Map.Init() || !Map.LoadFromBytes(gamedata::WriteMapFile(desc))) return false;
    Map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
    return true;
  }();
  return ready;
}

void Place(int slot, int column, int row) {
  TNpc& n = Npc[slot];
  n.index = slot;
  n.MapX = column;
  n.MapY = row;
  Map.PlaceNpc(column, row, slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Ready()) return 0;
  const fuzzgame::Game& game = fuzzgame::TheGame();
  game.Write("ini/magic/f.ini", data, size);
  // These two bytes are also part of the file's text; here they pick the cursor, direction, aims
  // and levels too. Missing bytes count as 0.
  const std::uint8_t a = size > 0 ? data[0] : 0, b = size > 1 ? data[1] : 0;
  Place(kCaster, 6, 14);
  Place(kTarget, 7, 16);
  Npc[kTarget].Relation = 1;
  Player.slot = kCaster;
  Player.hoveredNpc = kTarget;
  // Gives x from -10 to 86 and y from -5 to 65, so the cursor can lie left of, above or below the
  // 96x64 screen.
  MouseCursor.SetPos(a % 97 - 10, b % 71 - 5);
  // The first aim is the caster's own cell. The smallest int is written as a subtraction because
  // 2147483648 does not fit an int.
  static const int kAims[][2] = {{6, 14}, {8, 20}, {65535, 3}, {-2147483647 - 1, 2147483647}, {3, -40}};
  static const int kLevels[] = {1, 4, 10, 0, -7, 2147483647};
  std::uint32_t tick = 1000;
  plat::ManualClock clock;
  plat::SetClock(&clock);
  // Earlier missiles are not stopped between launches, so they can overlap. The levels are
  // neighbours in the table: with a = 4 they are -7, 2147483647 and 1.
  for (int i = 0; i < 3; ++i) {
    TNpc& c = Npc[kCaster];
    // Ranges from -1 to 9: a = 0 gives -1 and a = 10 gives 9 on the first launch.
    c.Dir = (a >> i) % 11 - 1;
    c.m_DesX = kAims[(b + i) % 5][0];
    c.m_DesY = kAims[(b + i) % 5][1];
    c.m_OfsX = (a & 7) - 3;
    FlySet.Launch(kCaster, "f.ini", kLevels[(a + i) % 6], i & 1);
    for (int u = 0; u < 24; ++u) {
      tick += 40;
      clock.SetTick(tick);
      FlySet.Update();
      FlySet.Light();
      for (const TFly& f : Fly) {
        if (f.active) FlySet.DrawCell(f.column, f.row);
      }
    }
  }
  // The clock is a local object, so it must be unset before the function returns, or the platform
  // would keep a dangling pointer.
  plat::SetClock(nullptr);
  // Missiles are stopped before the records are freed. The list is then emptied because the next
  // input comes under the same name, f.ini.
  FlySet.StopAll();
  for (int i = 0; i < FlyList.Count(); ++i) FlyList.Record(i)->Free();
  FlyList.Clear();
  for (int slot : {kCaster, kTarget}) {
    Map.RemoveNpc(Npc[slot].MapX, Npc[slot].MapY);
    Npc[slot].index = 0;
    // Place does not set this field, so a value left by one input would carry over into the next.
    Npc[slot].manaShield = 0;
  }
  return 0;
}
