// A small open map with characters placed by hand, for the combat and AI
// tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/Message.h"
#include "gamedata/MapWriter.h"
#include "support/NetCalls.h"
#include "script/Script.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcAI.h"
#include "world/Obj.h"
#include "world/Player.h"

// Shared ground for the combat tests: SetUp rebuilds the map, both tables, the player state, the
// message queue and the recorded network calls, so it can also be called again inside a test to
// start the next table row clean.
class CombatTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    gamedata::MapSpec mapDesc;
    mapDesc.Resize(40, 80);
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(mapDesc)), 1);
    ClearTables();
    Player.slot = 0;
    Player.spectator = 0;
    Player.followed = 0;
    Player.hoveredNpc = 0;
    NpcAI.enabled = 1;
    Script.Reset();
    MessageQueue.Clear();
    ResetNetCalls();
  }
  void TearDown() override {
    ClearTables();
    Player.slot = 0;
    MessageQueue.Clear();
    GameFolderTest::TearDown();
  }

  // Runs both before and after a test, so no character or object outlives it. References returned
  // by Place keep pointing at the same slot, but the record behind them is new.
  static void ClearTables() {
    // The records own their path search: rebuild them in place.
    for (TNpc& npc : Npc) {
      std::destroy_at(&npc);
      std::construct_at(&npc);
    }
    for (TObj& obj : Obj) obj = TObj();
  }

  // A character in a slot, registered on its cell, standing.
  TNpc& Place(int slot, int column, int row, int kind = NpcKind::Fighter, int relation = 1) {
    TNpc& npc = Npc[slot];
    npc.Init(slot);
    npc.Kind = kind;
    npc.Relation = relation;
    npc.Life = npc.LifeMax = 100;
    npc.Mana = npc.ManaMax = 100;
    npc.Thew = npc.ThewMax = 100;
    npc.MapX = npc.m_SucX = column;
    npc.MapY = npc.m_SucY = row;
    // Points the damage at the character's own life. It comes after Init, on the same record that
    // owns Life.
    npc.damageTarget = &npc.Life;
    npc.m_Doing = NpcAction::Stand;
    npc.VisionRadius = 10;
    npc.AttackRadius = 1;
    npc.DialogRadius = 1;
    std::strcpy(npc.FlyIni, "attack.ini");
    // Only the new cell is registered here; placing the same slot again elsewhere would not clear
    // the earlier cell.
    Map.PlaceStandingNpc(column, row, slot);
    return npc;
  }

  TNpc& PlaceLocalPlayer(int slot, int column, int row) {
    TNpc& npc = Place(slot, column, row, NpcKind::Player, 0);
    Player.slot = slot;
    Player.followed = slot;
    return npc;
  }

  // Counts by emptying the queue, messages with other codes included. A second call therefore sees
  // only what was posted since the first.
  static int Posted(int code) {
    int n = 0;
    WvMsg m;
    while (MessageQueue.Get(m)) n += m.code == code;
    return n;
  }

  // Unlike Posted, this leaves the record untouched; clear NetCalls() to count from a new starting
  // point.
  static int Calls(const char* name) {
    int n = 0;
    for (const NetCall& c : NetCalls()) n += c.name == name;
    return n;
  }
};
