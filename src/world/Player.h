// The local player: ties the local user to the player character (kind 2)
// of the character table, turns input into commands and network messages,
// and keeps level, experience, money, modes, goods and martial arts.
//
// Worn equipment counts exactly while its goods lie in a worn entry
// (91..97): the goods list tells the player when goods come or go, and the
// player books each entry's bonus on the character as it was when the goods
// came, and takes off what it booked when they go. The character's stats
// are therefore always the level row (or the loaded record) plus the
// booked set; a saved record holds them without it.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "world/GoodsList.h"
#include "world/MagicList.h"

class TNpc;

// What the player asks of the modules around it. The program's own are
// installed from the start; tests swap in recording ones.
struct PlayerWorld {
  int (*scriptState)();
  // Runs a script item's file from "\script\goods" with the goods context
  // set; called only while the interpreter is idle.
  void (*runGoodsScript)(int entry, const char* file);
  // 1 when a visible panel lies under the screen point.
  int (*panelAt)(int x, int y);
  int (*leftCtrlHeld)();
  void (*toggleChatShift)();
  void (*showMessage)(const char* text);
  // The missile set's launch of an art file at a level for a caster.
  void (*launch)(int caster, const char* artFile, int level, int powerFlag);
  void (*playSound)(int handle);
  void (*refreshPanels)();
  // The network game's mode (0 death match, 1 team battle, 2 chase) and
  // the team of a character (0 red, also every character that is no
  // network player's).
  int (*gameMode)();
  int (*teamOf)(int slot);
};
PlayerWorld& PlayerWorldTable();
const PlayerWorld& PlayerDefaultWorld();

class TPlayer : private TGoodsWatcher {
 public:
  static constexpr std::uint32_t kRebirthDelayMs = 1000;

  constexpr TPlayer() = default;

  // --- input and view ---
  void OnInput(WvMsg& message);
  void GoTo(int column, int row);
  void WalkTo(int column, int row);
  void RunTo(int column, int row);
  void CenterView();
  void CenterViewOn(int slot);
  void SetPos(int column, int row);
  // 1 when the cell held nothing and the character now stands there.
  int PlaceAt(int column, int row);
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
  // Books the bonus of the goods in a worn entry on the character, once;
  // RemoveEquipBonus takes off what was booked for the entry.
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
  int Summon(std::int32_t level, int column, int row);

  // --- persistence ---
  int Load(const char* file);
  int LoadNet(const char* file, int slot);
  int Save(const char* file);
  void Free();
  void LoadSounds();

  // The player's character, null while it has none.
  TNpc* Character() const;
  // The martial-arts list from "\Net\magic.ini", active for the chased side
  // of a chase game and while the option gives every art (then `Magic` is
  // the first quick entry).
  void LoadArtList();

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
  TGoodsList Goods{this};
  TMagicList Magics;
  std::int32_t runMode = 0;
  std::int32_t dragWalk = 0;
  std::uint32_t deathTime = 0;
  std::int32_t followed = 0;
  std::int32_t spectatorImage = 0;
  std::int32_t drinkSound = 0;
  std::int32_t getObjSound = 0;
  std::int32_t readBookSound = 0;

 private:
  // What a worn entry's goods added to the character.
  struct Bonus {
    std::int32_t booked = 0;
    std::int32_t LifeMax = 0, ThewMax = 0, ManaMax = 0;
    std::int32_t Attack = 0, Defend = 0, Evade = 0;
  };

  void WornEntered(int entry) override { AddEquipBonus(entry); }
  void WornLeft(int entry) override { RemoveEquipBonus(entry); }

  void OnKey(int key);
  void LeftClick(int x, int y, int modifiers);
  void Drag(int x, int y);
  void RightClick(int x, int y);
  void Hover(int x, int y);
  void TryRebirth();
  void TraceState(int code);
  // The target cell of a cast: the hovered character's, else the cursor's.
  void CastTarget(int& column, int& row) const;
  int HoveredCharacter() const;

  // Adds (sign 1) or takes off (sign -1) the whole booked set.
  void ApplyBooked(int sign);
  void ReadPlayerKeys(const class TMyIniFile& ini);
  void ClearStaleMark(int column, int row);
  void Place(int column, int row);

  Bonus booked_[TGoodsList::kLastWorn - TGoodsList::kFirstWorn + 1] = {};
  std::uint32_t tracedHash_ = 0;
  std::int32_t tracedWatching_ = 0;
};

extern TPlayer Player;

// Loads the local player's martial-arts list from "\Net\magic.ini" again,
// with every art active while the option that gives every art is on.
void PlayerReloadArtList();
