// The character set loader on arbitrary text: the set is loaded onto a
// small map with walls, run for a few frames, drawn, saved, loaded again
// and freed. Marks must stay sound throughout: the character grid names
// only characters standing there, no wall is ever erased, and once every
// character is freed the map is as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "platform/Clock.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"

namespace {

constexpr int kColumns = 12, kRows = 30;
constexpr int kFree = 8;

std::string Block(int frames, int directions) {
  gamedata::MpcSpec desc;
  desc.width = 6;
  desc.height = 8;
  desc.directions = directions;
  desc.interval = 1;
  desc.palette = {{0, 0, 0}, {200, 100, 50}};
  for (int i = 0; i < frames * directions; ++i) {
    desc.frames.push_back(gamedata::EncodeSpriteFrame(6, 8, std::vector<int>(48, 1)));
  }
  return gamedata::EncodeMpc(desc);
}

struct Setup {
  std::vector<std::uint8_t> flags;  // the map's own flags
  plat::ManualClock clock;
  Setup() {
    fuzzgame::Game& game = fuzzgame::TheGame();
    const auto write = [&](const std::string& name, const std::string& bytes) {
      std::filesystem::create_directories(std::filesystem::path(game.root + "/" + name).parent_path());
      game.Write(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    write("mpc/character/s.mpc", Block(2, 8));
    write("mpc/character/w.mpc", Block(4, 1));
    write("mpc/character/j.mpc", Block(3, 8));
    write("ini/npcres/t.ini", gamedata::IniText()
                                  .Section("Stand").Key("Image", "s.mpc").Key("Shade", "").Key("Sound", "")
                                  .Section("Walk").Key("Image", "w.mpc").Key("Shade", "").Key("Sound", "")
                                  .Section("Run").Key("Image", "w.mpc").Key("Shade", "").Key("Sound", "")
                                  .Section("Walk1").Key("Image", "j.mpc").Key("Shade", "").Key("Sound", "")
                                  .Text());
    std::filesystem::create_directories(game.root + "/save/game");
    plat::SetClock(&clock);
    Map.Init();
    gamedata::MapSpec desc;
    desc.Resize(kColumns, kRows);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const bool wall = c == 0 || r < 2 || c == kColumns - 1 || r >= kRows - 2 || (c == 5 && r > 6 && r < 20);
        desc.At(c, r).flags = wall ? 0x80 : (c * 7 + r) % 11 == 0 ? 0x40 : (c + r) % 13 == 0 ? 0x01 : 0;
      }
    }
    Map.LoadFromBytes(gamedata::WriteMapFile(desc));
    Map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) flags.push_back(static_cast<std::uint8_t>(Map.GetFlags(c, r)));
    }
    // Slots 9..96 are held by player characters off the map (which loads
    // and clears leave alone), so that a set of any count fills at most
    // eight slots and a run stays quick.
    for (int slot = kFree + 1; slot <= NpcSlots::kLastPlaced; ++slot) {
      Npc[slot].Init(slot);
      Npc[slot].Kind = NpcKind::Player;
    }
  }
};

void CheckMarks(const Setup& s) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const std::uint8_t now = static_cast<std::uint8_t>(Map.GetFlags(c, r));
      if ((s.flags[static_cast<std::size_t>(r) * kColumns + c] & 0x80) && !(now & 0x80)) std::abort();  // a wall erased
      const int slot = Map.GetNpc(c, r);
      if (slot == 0) continue;
      if (slot < 0 || slot >= NpcSlots::kCount || !Npc[slot].Taken() || Npc[slot].MapX != c || Npc[slot].MapY != r) {
        std::abort();
      }
    }
  }
}

void FreeAll() {
  for (int slot = 1; slot < NpcSlots::kCount; ++slot) {
    if (slot > kFree && slot <= NpcSlots::kLastPlaced) continue;
    Npc[slot].FreeDataRes();
    Npc[slot].res.Free();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  fuzzgame::TheGame().Write("save/game/f.npc", data, size);
  NpcSet.Load("f.npc");
  CheckMarks(setup);
  for (int frame = 0; frame < 24; ++frame) {
    setup.clock.AdvanceMs(20);
    // Walks and runs toward cells of the input's choosing.
    for (int slot = 1; slot <= 8; ++slot) {
      if (!Npc[slot].Taken() || size < 4) continue;
      const std::uint8_t b = data[(frame * 8 + slot) % size];
      Npc[slot].SetCommand((b & 3) == 0 ? 0 : (b & 3) == 1 ? 2 : (b & 3) == 2 ? 3 : 12, b % kColumns, (b >> 2) % kRows);
    }
    for (int slot = 1; slot < NpcSlots::kCount; ++slot) Npc[slot].m_ProcessAI |= frame % 3 == 0;
    NpcSet.Update();
    CheckMarks(setup);
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (Map.GetFlags(c, r) & 0x02) NpcSet.DrawAt(c, r);
    }
  }
  NpcSet.DrawAfterimages();
  NpcSet.Save("g.npc");
  NpcSet.Load("g.npc");
  CheckMarks(setup);
  FreeAll();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (static_cast<std::uint8_t>(Map.GetFlags(c, r)) != setup.flags[static_cast<std::size_t>(r) * kColumns + c]) {
        std::abort();  // a mark left behind
      }
    }
  }
  return 0;
}
