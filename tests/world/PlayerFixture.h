// The local player on a small open map: its character placed by hand, the
// player's neighbours replaced by recording ones, and writers of the goods,
// art, level and player files it reads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Message.h"
#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/PlayerData.h"
#include "gamedata/SpritePainter.h"
#include "interface/GuiMessage.h"
#include "media/ImgLib.h"
#include "script/Script.h"
#include "support/NetCalls.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Obj.h"
#include "world/Option.h"
#include "world/Player.h"

// Stands in for the player's neighbours. scriptState, panelCovers, leftCtrl, gameMode and
// whiteSlot are answers a test sets before it calls the player; the other fields collect or count
// what the player asked for.
struct PlayerRecord {
  struct Launch {
    int caster;
    std::string file;
    int level;
    int flag;
    bool operator==(const Launch&) const = default;
  };
  std::vector<Launch> launches;
  std::vector<std::string> messages;
  std::vector<int> sounds;
  std::vector<std::pair<int, std::string>> goodsScripts;
  int scriptState = 0;
  int panelCovers = 0;
  int leftCtrl = 0;
  int chatShiftToggles = 0;
  int panelRefreshes = 0;
  int gameMode = 0;
  int whiteSlot = 0;  // the one character on team 1

  // One shared object, because the replacement functions in SetUp capture nothing and have to
  // reach it by name.
  static PlayerRecord& Get() {
    static PlayerRecord r;
    return r;
  }
};

// Base of the player tests. The tables, the player, the options, the message queue and the network
// calls are globals that outlive a test, so they are reset both before and after it. Tests with a
// table of cases also call SetUp again to start each row from a fresh world.
class PlayerTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    dir_.Write("\\save\\game\\keep", "");
    gamedata::MapSpec mapDesc;
    mapDesc.Resize(40, 80);
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(mapDesc)), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    // Cells around (12, 24) lie in the view.
    Map.SetView(384, 192);
    ClearTables();
    ResetPlayer();
    PlayerRecord::Get() = PlayerRecord{};
    // The functions are matched to PlayerWorld's fields by position, so their order has to follow
    // that type.
    PlayerWorldTable() = PlayerWorld{
        [] { return PlayerRecord::Get().scriptState; },
        [](int entry, const char* file) { PlayerRecord::Get().goodsScripts.emplace_back(entry, file); },
        [](int, int) { return PlayerRecord::Get().panelCovers; },
        [] { return PlayerRecord::Get().leftCtrl; },
        [] { ++PlayerRecord::Get().chatShiftToggles; },
        [](const char* text) { PlayerRecord::Get().messages.emplace_back(text); },
        [](int caster, const char* file, int level, int flag) {
          PlayerRecord::Get().launches.push_back({caster, file, level, flag});
        },
        [](int handle) { PlayerRecord::Get().sounds.push_back(handle); },
        [] { ++PlayerRecord::Get().panelRefreshes; },
        [] { return PlayerRecord::Get().gameMode; },
        [](int slot) { return slot == PlayerRecord::Get().whiteSlot ? 1 : 0; },
    };
    Script.Reset();
    MessageQueue.Clear();
    ResetNetCalls();
    Option = TOption();
    MessagePanel.Hide();
  }

  void TearDown() override {
    PlayerWorldTable() = PlayerDefaultWorld();
    ResetPlayer();
    ClearTables();
    MessageQueue.Clear();
    ResetNetCalls();
    Option = TOption();
    GameFolderTest::TearDown();
  }

  static void ClearTables() {
    for (TNpc& npc : Npc) {
      // Destroyed and built again in place, so a slot returns to its constructed state at the same
      // address.
      std::destroy_at(&npc);
      std::construct_at(&npc);
    }
    for (TObj& obj : Obj) obj = TObj();
  }

  // The global player as the program starts it (its lists forget their
  // icons: the image library is reset separately where a test counts).
  static void ResetPlayer() {
    std::destroy_at(&Player);
    std::construct_at(&Player);
  }

  static PlayerRecord& Rec() { return PlayerRecord::Get(); }

  // A character in a slot, registered on its cell, standing.
  static TNpc& Place(int slot, int column, int row, int kind = NpcKind::Fighter, int relation = 1) {
    TNpc& npc = Npc[slot];
    npc.Init(slot);
    npc.Kind = kind;
    npc.Relation = relation;
    npc.Life = npc.LifeMax = 100;
    npc.Mana = npc.ManaMax = 100;
    npc.Thew = npc.ThewMax = 100;
    npc.MapX = npc.m_SucX = column;
    npc.MapY = npc.m_SucY = row;
    npc.m_Doing = NpcAction::Stand;
    Map.PlaceStandingNpc(column, row, slot);
    return npc;
  }

  // Makes the placed character the player's own and lets the view follow it, the state in which
  // DrawSpectator shows nothing.
  static TNpc& PlaceMe(int slot = 100, int column = 10, int row = 20) {
    TNpc& npc = Place(slot, column, row, NpcKind::Player, 0);
    Player.slot = slot;
    Player.followed = slot;
    return npc;
  }

  // The screen point at the middle of a cell.
  static void CellPoint(int column, int row, int& x, int& y) {
    // The result depends on the current view, so a point taken earlier goes stale once the view
    // moves.
    Map.CellToScreen(column, row, x, y);
    x += 32;
    y += 16;
  }

  static void Send(int code, int p1 = 0, int p2 = 0, int p3 = 0) {
    // Handed straight to OnInput, past the queue, so this message does not turn up in Posted.
    WvMsg m{0, code, p1, p2, p3};
    Player.OnInput(m);
  }
  static void Click(int column, int row, int modifiers = 0) {
    int x, y;
    CellPoint(column, row, x, y);
    Send(WvMsgCode::LButtonDown, x, y, modifiers);
  }

  // The codes waiting in the queue, taken out.
  static std::vector<int> Posted() {
    std::vector<int> codes;
    WvMsg m;
    while (MessageQueue.Get(m)) codes.push_back(m.code);
    return codes;
  }

  static std::vector<NetCall> Sent() {
    // Copied before the clear, because NetCalls hands out the list itself.
    std::vector<NetCall> calls = NetCalls();
    NetCalls().clear();
    return calls;
  }

  void WriteGoods(const std::string& name, const gamedata::GoodsSpec& goods) {
    dir_.Write("\\ini\\goods\\" + name, gamedata::GoodsFileText(goods));
  }
  // Writes ten levels: level l ends at levelupExp * l points and costs manaCost + l - 1. With a
  // manaCost of 30, level 10 costs 39; with the default 100 points, level 2 ends at 200.
  void WriteArt(const std::string& name, const std::string& title, int manaCost = 10, int levelupExp = 100) {
    std::vector<gamedata::ArtListLevel> levels;
    for (int l = 1; l <= 10; ++l) levels.push_back({levelupExp * l, manaCost + l - 1});
    gamedata::ArtListKeys keys;
    keys.Name = title;
    keys.Icon = name + ".mpc";
    dir_.Write("\\ini\\magic\\" + name, gamedata::ArtListFileText(keys, levels));
  }
  void WriteLevels(const std::vector<gamedata::LevelRow>& rows) {
    dir_.Write("\\ini\\level\\level.ini", gamedata::LevelTableText(rows));
  }
  // A one-frame icon, so that the image library really holds a slot.
  void WriteIcon(const std::string& path) {
    gamedata::SpriteSet set;
    gamedata::SpriteImage img;
    img.width = img.height = 4;
    // All 16 pixels are opaque and none is black, so a drawn icon can be counted pixel by pixel.
    img.pixels.assign(16, gamedata::Rgba{200, 40, 40, 255});
    set.frames.push_back(img);
    dir_.Write(path, gamedata::WriteSpriteFile(set));
  }
};
