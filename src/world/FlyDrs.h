// Missile kinds: one martial-art file of "\ini\magic" read for one level
// (launch pattern, flight, effect, life, the images and sounds of the
// flying and vanishing phases), and the list that caches them by file name
// and level for the life of the program.
#pragma once

#include <cstdint>
#include <memory>

class TFlyDrs {
 public:
  static constexpr int kNameSize = 32;

  struct Entry {
    char name[kNameSize];
    std::int32_t handle;
  };

  constexpr TFlyDrs() = default;
  // 1 when the file was read; 0 leaves a record marked failed that keeps
  // the name and level it was asked for.
  int Load(const char* fileName, int level);
  void Free();
  // Frame `frame` (over all directions) of the phase's image at the screen
  // point (x, y): anchored on the cell there, or with per-pixel alpha.
  void DrawFrame(int phase, int x, int y, int frame);
  void PlaySound(int phase, int loop, int pan, int volume);
  // The record of a failed load places and plays nothing.
  bool Usable() const { return fileName[0] != '\0' && !failed; }

  char fileName[kNameSize] = {};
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
  // Phase 0 flying, 1 vanishing: images in "\mpc\effect" (image library),
  // sounds in "\sound" (wave library).
  Entry images[2] = {};
  Entry sounds[2] = {};
  std::int32_t failed = 0;
};

// What a missile kind draws and plays through. The program's own calls are
// installed from the start; tests swap in recording ones and put the table
// back.
struct FlyDrsSteps {
  void (*drawAnchored)(int handle, int x, int y, int frame);
  void (*drawPixelAlpha)(int handle, int x, int y, int frame);
  void (*getAnchor)(int handle, int& x, int& y);
  int (*play)(int handle, int loop, int pan, int volume);
};
FlyDrsSteps& FlyDrsStepTable();
const FlyDrsSteps& FlyDrsDefaultSteps();

class TFlyList {
 public:
  static constexpr int kRecords = 100;

  constexpr TFlyList() = default;
  ~TFlyList();
  TFlyList(const TFlyList&) = delete;
  TFlyList& operator=(const TFlyList&) = delete;

  // The record of that art at that level, loaded on its first request (a
  // failed load is kept, marked failed, and never read again); null for an
  // empty or over-long name and when the list is full.
  TFlyDrs* Get(const char* fileName, int level);
  // Deletes every record without releasing its images and sounds (the
  // libraries free what they hold when they go).
  void Clear();
  int Count() const { return count_; }
  TFlyDrs* Record(int index) const { return index >= 0 && index < count_ ? records_[index].get() : nullptr; }

 private:
  std::int32_t count_ = 0;
  std::unique_ptr<TFlyDrs> records_[kRecords] = {};
};

extern TFlyList FlyList;
