// Any script text, run for some frames of a manual clock on a small map
// with characters, objects and the player's character: no crash, no hang
// (each frame runs a bounded number of statements), and nothing written
// outside the game folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzGame.h"
#include "engine/Files.h"
#include "gamedata/GameTree.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/ObjWriter.h"
#include "interface/Talk.h"
#include "platform/Clock.h"
#include "script/Script.h"
#include "shell/Screen.h"
#include "world/Game.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcSet.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Player.h"

namespace {

constexpr int kColumns = 12, kRows = 24;

std::string NpcTemplate(const char* name) {
  gamedata::IniText ini;
  ini.Section("INIT").Key("Name", name).Key("Kind", 0).Key("Life", 50).Key("LifeMax", 50).Key("ScriptFile", "f.txt");
  return ini.Text();
}

struct World {
  plat::ManualClock clock;
  std::string game;  // the game folder, one below the fuzz folder
  bool ok = false;

  World() {
    const std::string& outer = fuzzgame::TheGame().root;
    game = outer + "/game";
    std::error_code ec;
    std::filesystem::create_directories(game + "/save/game", ec);
    SetGameRoot(game);
    plat::SetClock(&clock);
    // No screen's entry step runs when a script returns to the title.
    ScreenSteps& steps = ScreenStepTable();
    for (auto& step : steps.enter) step = [] {};
    steps.refreshTimer = [](bool) {};
    gamedata::MapSpec desc;
    desc.Resize(kColumns, kRows);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        if ((c * 7 + r * 13) % 11 == 0) desc.At(c, r).flags = 0x80;
      }
    }
    desc.At(2, 4).trap = 1;
    gamedata::WriteFile(game, "\\Net\\Maps\\f\\f.map", gamedata::WriteMapFile(desc));
    gamedata::WriteFile(game, "\\ini\\npc\\w.ini", NpcTemplate("w"));
    gamedata::WriteFile(game, "\\ini\\npc\\v.ini", NpcTemplate("v"));
    gamedata::ObjRecord box;
    box.ObjName = "box";
    box.Kind = 1;
    box.ScriptFile = "f.txt";
    gamedata::WriteFile(game, "\\ini\\obj\\box.ini", gamedata::ObjTemplateText(box));
    box.MapX = 5;
    box.MapY = 9;
    gamedata::WriteFile(game, "\\Net\\Maps\\f\\f.obj", gamedata::ObjSetText({box}));
    ok = Map.Init() == 1;
  }

  void Reset() {
    Script.Reset();
    Script.ReloadVars();
    Talk.CloseIfOpen();
    Map.Load("f.map");
    Map.SetViewRect(WvRect{0, 0, fuzzgame::kW, fuzzgame::kH});
    ObjSet.LoadFromMap("f.obj");
    NpcSet.Add(3, 6, 0, "w.ini");
    NpcSet.Add(7, 12, 2, "v.ini");
    TNpc& me = Npc[NpcSlots::kFirstNet];
    me.FreeDataRes();
    me.Init(NpcSlots::kFirstNet);
    me.Kind = NpcKind::Player;
    me.Life = me.LifeMax = me.Mana = me.ManaMax = me.Thew = me.ThewMax = 100;
    me.damageTarget = &me.Life;
    me.SetPos(4, 8);
    Player.slot = NpcSlots::kFirstNet;
    Player.followed = NpcSlots::kFirstNet;
  }
};

// Only the game folder (and the display's font folder) below the fuzz
// folder: a write that climbed out would land beside them.
void CheckNothingOutside() {
  for (const auto& entry : std::filesystem::directory_iterator(fuzzgame::TheGame().root)) {
    const std::string name = entry.path().filename().string();
    if (name != "game" && name != "font") std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (!world.ok) return 0;
  world.Reset();
  gamedata::WriteFile(world.game, "\\script\\Common\\f.txt",
                      std::string(reinterpret_cast<const char*>(data), size));
  SetDataDir("\\script\\Common");
  Script.SetNpc(1);
  Script.SetObj(1);
  if (size % 2) Script.RunToEnd("f.txt");
  else Script.Run("f.txt");
  for (int frame = 0; frame < 16; ++frame) {
    world.clock.AdvanceMs(frame % 8 == 7 ? 3000 : 40);
    // A click now and then closes what the dialogue shows.
    if (frame % 4 == 3) {
      WvMsg click{0, WvMsgCode::LButtonDown, 10, 10, 0};
      Talk.HandleMessage(click);
    }
    NpcSet.Update();
    ObjSet.Update();
    Script.Continue();
    Script.SaveVars();
  }
  CheckNothingOutside();
  return 0;
}
