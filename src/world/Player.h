// The local player: ties the local user to the player character (kind 2)
// of the character table, turns input into commands and network messages,
// and keeps level, experience, money, modes, goods and martial arts.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "world/GoodsList.h"
#include "world/MagicList.h"

class TPlayer {
 public:
  constexpr TPlayer() = default;

  // --- input and view ---
  void OnInput(WvMsg& message);
  void GoTo(int column, int row);
  void WalkTo(int column, int row);
  void RunTo(int column, int row);
  void CenterView();
  void CenterViewOn(int slot);
  void SetPos(int column, int row);
  void PlaceAt(int column, int row);
  void SetDir(int direction);
  void TeleportToCursor();
  void Teleport(int column, int row);
  void FightOn() { Fight = 1; }
  void FightOff() { Fight = 0; }
  void DrawHover();
  void DrawTrans();
  void DrawSpectator();

  // --- martial arts ---
  void UseMagic(int entry);
  void CastCurrentMagic();
  void CastMagicOf(int caster, int entry);
  int FindMagicByIndex(int networkIndex) const;
  int UseThew(std::int32_t n);
  int UseMana(std::int32_t n);
  void LearnMagic(const char* file);
  void ForgetMagic(const char* file);
  void AddMagicExp(std::int32_t n);
  void SetMagicLevel(const char* file, std::int32_t level);

  // --- goods and stats ---
  void UseGoods(int entry);
  void ThrowGoods(int entry);
  void DelGoods(const char* file);
  void GetGoods(const char* file);
  void TakeOff(int wornEntry, int freeEntry);
  void AddEquipBonus(int entry);
  void RemoveEquipBonus(int entry);
  void AddLife(std::int32_t n, int percent);
  void AddThew(std::int32_t n, int percent);
  void AddMana(std::int32_t n, int percent);
  void AddLifeMax(std::int32_t n);
  void AddThewMax(std::int32_t n);
  void AddManaMax(std::int32_t n);
  void AddMoney(std::int32_t n);
  void AddExp(std::int32_t n);
  void LevelUp();
  void ApplyLevel(std::int32_t level);
  void SetFastMode(int on);
  void Jump(int column, int row, int dodge);
  void Summon(std::int32_t level, int column, int row);

  // --- persistence ---
  int Load(const char* file);
  int LoadNet(const char* file, int slot);
  int Save(const char* file);
  void Free();
  void LoadSounds();

  // Fields, in order.
  std::int32_t slot = 0;
  std::int32_t spectator = 0;
  std::int32_t hoveredNpc = 0;
  std::int32_t hoveredObj = 0;
  std::int32_t Level = 0;
  std::int32_t Exp = 0;
  std::int32_t LevelUpExp = 0;
  std::int32_t Money = 0;
  std::int32_t Magic = 0;
  std::int32_t Fight = 1;
  TGoodsList Goods;
  TMagicList Magics;
  std::int32_t runMode = 0;
  std::int32_t dragWalk = 0;
  std::uint32_t deathTime = 0;
  std::int32_t followed = 0;
  std::int32_t spectatorImage = 0;
  std::int32_t drinkSound = 0;
  std::int32_t getObjSound = 0;
  std::int32_t readBookSound = 0;
};

extern TPlayer Player;
