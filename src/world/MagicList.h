// The martial arts the player knows: 50 entries of an art file at a level.
// Entries 40..44 are the bottom bar's quick slots; entry 0 is never used.
#pragma once

#include <cstdint>

struct TMagic {
  char fileName[32];
  char Name[32];
  char Icon[32];
  char Image[32];
  char Intro[128];
  std::int32_t iconHandle;
  std::int32_t level;
  std::int32_t exp;
  std::int32_t LevelupExp;
  std::int32_t ManaCost;
  std::int32_t AddExp;
  std::int32_t active;
  std::int32_t netIndex;
};

class TMagicList {
 public:
  static constexpr int kEntries = 50;
  static constexpr int kFirstQuick = 40;
  static constexpr int kLastQuick = 44;
  static constexpr int kMaxLevel = 10;

  constexpr TMagicList() = default;
  ~TMagicList();
  TMagicList(const TMagicList&) = delete;
  TMagicList& operator=(const TMagicList&) = delete;

  static constexpr bool IsEntry(int entry) { return entry >= 1 && entry < kEntries; }

  int Find(const char* fileName) const;
  int FindSlot(const char* fileName) const;
  int FindFree() const;
  int GetCount() const;
  int Add(const char* fileName);
  void Delete(int entry);
  void Clear();
  // Refused (nothing changes) unless both entries lie in 1..49.
  void Swap(int a, int b);
  // Activates (flag 1) or deactivates (0) the art of an entry of 1..49,
  // moving an activated art into the first quick entry that holds no active
  // art; `entry` becomes the entry it ends in. An empty entry is never
  // active, and entry 0 is left alone.
  void Select(int& entry, int flag);
  void SelectAll(int flag);
  void AddExp(int entry, std::int32_t n);
  void SetLevel(int entry, std::int32_t level);
  int LoadItem(int entry);
  int GetIcon(const char* fileName) const;
  // The entry whose network index is n; 0 for n = 0 or when none.
  int FindByIndex(int n) const;
  int Save(const char* file);
  // Loads the list with every art's active flag set to `flag`.
  int Load(const char* file, int flag);

  TMagic& operator[](int entry) { return magic_[entry]; }
  const TMagic& operator[](int entry) const { return magic_[entry]; }

 private:
  void Zero(int entry);

  TMagic magic_[kEntries] = {};
};
