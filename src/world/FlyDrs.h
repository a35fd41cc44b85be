// Missile kinds: one martial-art file read for one level, and the list that
// caches them by file name and level.
#pragma once

#include <cstdint>

class TFlyDrs {
 public:
  struct Entry {
    char name[32];
    std::uint32_t handle;
  };

  constexpr TFlyDrs() = default;
  int Load(const char* fileName, int level);
  void Free();
  void DrawFrame(int phase, int x, int y, int frame);
  void PlaySound(int phase, int loop, int pan, int volume);

  char fileName[32] = {};
  std::int32_t level = 0;
  // "Init"
  std::int32_t MoveKind = 0;
  std::int32_t SpecialKind = 0;
  std::int32_t Attribute = 0;
  std::int32_t Speed = 4;
  std::int32_t Region = 0;
  std::int32_t AlphaBlend = 0;
  std::int32_t FlyingLum = 16;
  std::int32_t VanishLum = 24;
  std::int32_t FlyStartFrame = 0;
  std::int32_t FlyEndFrame = -1;
  std::int32_t FlyKeyFrame = 0;
  // "Level%d"
  std::int32_t UseEffect = 0;
  std::int32_t DamageIntervalFrame = -1;
  std::int32_t LineWidth = 0;
  std::int32_t WaitFrame = 2;
  std::int32_t LifeFrame = -1;
  std::int32_t LevelupExp = 0;
  std::int32_t ThewCost = 0;
  std::int32_t ManaCost = 0;
  // Phase 0 flying, 1 vanishing.
  Entry images[2] = {};
  Entry sounds[2] = {};
  // A load that failed keeps its name and level and is never read again.
  std::int32_t failed = 0;
};

class TFlyList {
 public:
  static constexpr int kRecords = 100;

  constexpr TFlyList() = default;
  ~TFlyList();
  TFlyList(const TFlyList&) = delete;
  TFlyList& operator=(const TFlyList&) = delete;

  // The record of that art at that level, loaded on first use; null when
  // the list is full.
  TFlyDrs* Get(const char* fileName, int level);
  void Clear();
  int Count() const { return count_; }

 private:
  std::int32_t count_ = 0;
  TFlyDrs* records_[kRecords] = {};
};

extern TFlyList FlyList;
