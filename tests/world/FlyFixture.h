// A game folder with a small map loaded into the global map, art files and
// effect sprites written on demand, and recording stand-ins for what the
// flying objects draw, play and do to characters and to the player.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MouseCursor.h"
#include "engine/WvDebug.h"
#include "gamedata/ArtFile.h"
#include "gamedata/MapWriter.h"
#include "gamedata/SpritePainter.h"
#include "gamedata/WavWriter.h"
#include "support/TestSupport.h"
#include "world/Fly.h"
#include "world/FlyDrs.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace flytest {

// Everything the stand-ins saw, one line per call.
inline std::vector<std::string> g_calls;

inline std::string Join(std::initializer_list<long long> values) {
  std::string s;
  for (long long v : values) s += " " + std::to_string(v);
  return s;
}
inline void Record(const std::string& what, std::initializer_list<long long> values) {
  g_calls.push_back(what + Join(values));
}
// The calls that start with `prefix`.
inline std::vector<std::string> Calls(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : g_calls) {
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  }
  return out;
}

// A sprite of `directions` x `frames` frames of 4 x 4 pixels.
inline std::string EffectSprite(int directions, int frames, int interval = 50) {
  gamedata::SpriteSet set;
  set.directions = directions;
  set.interval = interval;
  for (int i = 0; i < directions * frames; ++i) {
    gamedata::SpriteImage image;
    image.width = image.height = 4;
    image.pixels.assign(16, gamedata::Rgba{static_cast<std::uint8_t>(40 + i % 200), 200, 255, 255});
    set.frames.push_back(image);
  }
  return gamedata::WriteSpriteFile(set);
}

// A missile kind with one level and images of the given shape.
inline gamedata::ArtSpec Art(int moveKind, int levels = 1) {
  gamedata::ArtSpec art;
  art.MoveKind = moveKind;
  art.Speed = 4;
  for (int i = 0; i < levels; ++i) {
    gamedata::ArtLevel l;
    l.UseEffect = 10 * (i + 1);
    l.LineWidth = 3;
    l.WaitFrame = 2;
    l.LifeFrame = 10;
    l.FlyingImage = "fly.mpc";
    l.VanishImage = "vanish.mpc";
    l.FlyingSound = "fly.wav";
    l.VanishSound = "vanish.wav";
    art.levels.push_back(l);
  }
  return art;
}

class FlyTest : public testsupport::GameFolderTest {
 protected:
  static constexpr int kColumns = 24;
  static constexpr int kRows = 60;
  static constexpr int kCaster = 5;

  void SetUp() override {
    GameFolderTest::SetUp();
    clock_->SetTick(1000);
    savedDraws_ = FlyDrsStepTable();
    savedCalls_ = FlyWorldCallTable();
    FlyDrsSteps& d = FlyDrsStepTable();
    d.drawAnchored = [](int h, int x, int y, int frame) { Record("anchored", {h, x, y, frame}); };
    d.drawPixelAlpha = [](int h, int x, int y, int frame) { Record("alpha", {h, x, y, frame}); };
    d.getAnchor = [](int h, int& x, int& y) {
      Record("anchor", {h, x, y});
      x += 5;
      y -= 7;
    };
    d.play = [](int h, int loop, int pan, int volume) {
      Record("play", {h, loop, pan, volume});
      return 0;
    };
    FlyWorldCalls& w = FlyWorldCallTable();
    w.damage = [](int v, int a, std::int32_t p, int k) { Record("damage", {v, a, p, k}); };
    w.stun = [](int v, int k, std::int32_t d) { Record("stun", {v, k, d}); };
    w.applyEffect = [](int t, int c, int k, std::int32_t d, std::int32_t p) { Record("effect", {t, c, k, d, p}); };
    w.endEffect = [](int t, int k) { Record("endeffect", {t, k}); };
    w.addLife = [](std::int32_t n) { Record("addlife", {n}); };
    w.addThew = [](std::int32_t n) { Record("addthew", {n}); };
    w.teleportToCursor = [] { Record("teleport", {}); };
    w.placePlayer = [](int c, int r) { Record("setpos", {c, r}); };
    w.setFastMode = [] { Record("fast", {}); };
    w.jump = [](int c, int r, int dodge) { Record("jump", {c, r, dodge}); };
    w.summon = [](std::int32_t level, int c, int r) { Record("summon", {level, c, r}); };
    g_calls.clear();

    ResetWorld();
    desc_ = EmptyMap();
    LoadMap();
    dir_.Write("\\mpc\\effect\\fly.mpc", EffectSprite(1, 4));
    dir_.Write("\\mpc\\effect\\vanish.mpc", EffectSprite(1, 3));
    dir_.Write("\\sound\\fly.wav", Wave());
    dir_.Write("\\sound\\vanish.wav", Wave());
    Caster(kCaster, 12, 30, 0);
  }

  void TearDown() override {
    ResetWorld();
    Map.Shake(0);
    FlyDrsStepTable() = savedDraws_;
    FlyWorldCallTable() = savedCalls_;
    GameFolderTest::TearDown();
  }

  // Stops every object and forgets every kind, so that the next test reads
  // its own files under the same names.
  static void ResetWorld() {
    FlySet.StopAll();
    for (TFly& f : Fly) f = TFly{};
    ForgetKinds();
    for (TNpc& n : Npc) ResetNpc(n);
    Player.slot = 0;
    Player.hoveredNpc = 0;
    MouseCursor.SetPos(0, 0);
  }

  // Frees every loaded kind's images and sounds and empties the list.
  static void ForgetKinds() {
    for (int i = 0; i < FlyList.Count(); ++i) FlyList.Record(i)->Free();
    FlyList.Clear();
  }

  static void ResetNpc(TNpc& n) {
    n.index = 0;
    n.Kind = 0;
    n.Relation = 0;
    n.Attack_ = 0;
    n.Dir = 0;
    n.MapX = n.MapY = 0;
    n.m_DesX = n.m_DesY = 0;
    n.m_OfsX = n.m_OfsY = 0;
    n.manaShield = 0;
    n.Life = n.LifeMax = 0;
    n.Defend = n.AntiHeat = n.AntiCold = n.AntiPoison = 0;
    n.m_Doing = 0;
    n.PeopleIdx = n.ObjectIdx = 0;
    n.command = -1;
  }

  static std::string Wave() {
    return gamedata::WaveBytes(gamedata::WaveSpec{}, std::string(64, '\0'));
  }

  static gamedata::MapSpec EmptyMap() {
    gamedata::MapSpec desc;
    desc.Resize(kColumns, kRows);
    return desc;
  }

  void LoadMap() {
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc_)), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    Map.SetView(0, 0);
  }

  // A character registered on its cell, looking in `dir`, its destination
  // its own cell.
  static void Caster(int slot, int column, int row, int dir) {
    TNpc& n = Npc[slot];
    n.index = slot;
    n.MapX = n.m_DesX = column;
    n.MapY = n.m_DesY = row;
    n.Dir = dir;
    Map.PlaceNpc(column, row, slot);
  }
  static void Aim(int slot, int column, int row) {
    Npc[slot].m_DesX = column;
    Npc[slot].m_DesY = row;
  }

  void WriteArt(const std::string& name, const gamedata::ArtSpec& art) {
    dir_.Write("\\ini\\magic\\" + name, gamedata::ArtFileText(art));
  }
  // Writes the art as "a.ini" and launches it for the caster.
  void Launch(const gamedata::ArtSpec& art, int level = 1, int powerFlag = 0, int caster = kCaster) {
    WriteArt("a.ini", art);
    FlySet.Launch(caster, "a.ini", level, powerFlag);
  }

  static std::vector<int> ActiveSlots() {
    std::vector<int> out;
    for (int i = 0; i < kFlyCount; ++i) {
      if (Fly[i].active) out.push_back(i);
    }
    return out;
  }
  // One game update with the clock moved on by `ms`.
  void Step(std::uint32_t ms = 34) {
    clock_->AdvanceMs(ms);
    FlySet.Update();
  }

  testsupport::ScopedManualClock clock_;
  gamedata::MapSpec desc_;
  FlyDrsSteps savedDraws_{};
  FlyWorldCalls savedCalls_{};
};

}  // namespace flytest
