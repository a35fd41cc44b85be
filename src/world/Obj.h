// Map objects: decorations, doors and chests, pick-up items, sound sources,
// still objects, traps and corpses, in one table of 200 records.
//
// An object holds its cell (the map's object mark and grid entry naming its
// slot) while it is on the map; only the holder draws there, is found there
// and changes the cell's wall and obstacle bits, and it gives the cell its
// own bits back when it leaves.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/ObjRes.h"

class TMyIniFile;

namespace ObjKind {
inline constexpr std::int32_t Decoration = 0;
inline constexpr std::int32_t Door = 1;
inline constexpr std::int32_t PickUp = 2;
inline constexpr std::int32_t LoopSound = 3;
inline constexpr std::int32_t RandomSound = 4;
inline constexpr std::int32_t Still = 5;
inline constexpr std::int32_t Trap = 6;
}  // namespace ObjKind

namespace ObjState {
inline constexpr std::int32_t OnMap = 0;
inline constexpr std::int32_t Taken = 1;       // waiting to fade out
inline constexpr std::int32_t Away = 2;        // waiting to return
inline constexpr std::int32_t FadingOut = 3;
inline constexpr std::int32_t FadingIn = 4;
}  // namespace ObjState

// Pick-up item types.
namespace ObjType {
inline constexpr std::int32_t ScriptItem = 1;
inline constexpr std::int32_t ArtItem = 4;
}  // namespace ObjType

inline constexpr std::uint32_t kObjAwayMs = 15000;
inline constexpr int kObjFadeSteps = 31;

// A name read from an object, template or resource file that is used as a
// file name: not empty, at most 31 characters, no folder or drive.
bool IsPlainObjName(std::string_view name);

// What objects ask of the local player, the script interpreter, the message
// panel and the network game. The program's own steps are installed from
// the start; tests swap in recording ones and put the table back.
struct ObjWorld {
  int (*goodsCount)();
  // The martial-arts list: the entry of an art file (0 unknown), whether an
  // entry is active, whether the list has no free entry.
  int (*findArt)(const char* file);
  int (*artActive)(int entry);
  int (*artListFull)();
  void (*learnArt)(const char* file);
  void (*showMessage)(const char* text);
  void (*clearHover)();
  void (*runScript)(int slot, const char* file);
  bool (*isHost)();
  void (*requestObj)(int slot);
  void (*grantObjToSelf)(int slot);
};
ObjWorld& ObjWorldTable();
const ObjWorld& ObjDefaultWorld();

class TObj {
 public:
  constexpr TObj() = default;

  int Load(TMyIniFile& ini, const char* section);
  int Save(TMyIniFile& ini, const char* section);
  int LoadRes();
  void Free();
  void SetPos(int column, int row);
  void SetDir(int direction);
  void Update();
  void Draw();
  void DrawOutline();
  void Light();
  int CanUse();
  void Use();
  void TakeAway(std::uint32_t milliseconds);
  void ClearScript();
  int HasNoScript() const;
  // The timed removal of a corpse: waits, fades out and frees itself (a
  // pick-up kind; other kinds stay).
  void RemoveAfter(std::uint32_t milliseconds);
  // Back to the cleared record: names, cell and damage are kept.
  void ClearRecord();
  bool Taken() const { return index != 0; }
  // On the map, holding its cell.
  bool HoldsCell() const;
  // What a message may act on: a taken pick-up that is not a corpse on its
  // way out.
  bool Grantable() const;

  std::int32_t index = 0;
  std::int32_t state = 0;
  std::int32_t Kind = 0;
  std::int32_t Type = 1;
  std::int32_t Lum = 0;
  std::int32_t fadeLevel = 31;
  std::int32_t Dir = 0;
  std::int32_t MapX = 0;
  std::int32_t MapY = 0;
  std::int32_t height = 0;
  std::int32_t doorMotion = 0;
  std::uint32_t soundHandle = 0;
  // The voice of the last play, -1 for none.
  std::int32_t soundChannel = -1;
  std::int32_t Damage = 0;
  std::int32_t Alpha = 0;
  char ObjName[32] = {};
  char ObjFile[32] = {};
  char WavFile[32] = {};
  char ScriptFile[32] = {};
  char savedScript[32] = {};
  TObjRes res;
  std::uint32_t timerStart = 0;
  std::uint32_t firstDelay = 0;
  std::uint32_t secondDelay = 0;
  // The cell's own wall and obstacle bits from before the object took it.
  std::uint8_t cellBits = 0;

 private:
  // Takes the cell when no other object holds it: mark, slot and the bits
  // of the kind. False when it cannot.
  bool Place();
  // Gives the cell back when it holds it.
  void Leave();
  void StopSound();
  void UpdateLoopSound();
  void UpdateRandomSound();
  void UpdatePickUp();
};

inline constexpr int kObjCount = 200;
extern TObj Obj[kObjCount];
