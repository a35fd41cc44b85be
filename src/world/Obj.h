// Map objects: decorations, doors and chests, pick-up items, sound sources,
// still objects, traps and corpses, in one table of 200 records.
#pragma once

#include <cstdint>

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

// The sprite and shadow of an object with its animation clock.
class TObjRes {
 public:
  struct Entry {
    char name[32];
    std::uint32_t handle;
  };

  constexpr TObjRes() = default;
  int Load(const char* resourceFile);
  void Free();
  void Draw(int x, int y, int direction, int brightness);
  void DrawFade(int x, int y, int direction, int fadeLevel);
  void DrawPixelAlpha(int x, int y, int direction);
  void DrawShadow(int x, int y, int direction);
  void DrawOutline(int x, int y, int direction);
  int NextFrame();
  int PrevFrame();
  void SetFirstFrame();
  void SetLastFrame();
  int Height() const;

  std::int32_t loaded = 0;
  Entry images[2] = {};
  Entry shadows[2] = {};
  std::int32_t current = 0;
  std::int32_t frame = 0;
  std::uint32_t timer = 0;
  std::int32_t directions = 8;
  std::int32_t framesPerDirection = 0;
  std::int32_t interval = 1;
};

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
  // Back to the cleared record: names, cell and damage are kept.
  void ClearRecord();
  bool Taken() const { return index != 0; }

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
  std::int32_t soundChannel = 0;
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
};

inline constexpr int kObjCount = 200;
extern TObj Obj[kObjCount];
