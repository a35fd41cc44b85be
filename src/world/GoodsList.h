// The player's goods: 100 entries, each one goods file with a count.
// Entries 82..84 are the bottom bar's quick goods, 91..97 the worn
// equipment; entry 0 is never used.
#pragma once

#include <cstdint>

namespace GoodsKind {
inline constexpr std::int32_t Consumable = 0;
inline constexpr std::int32_t Equipment = 1;
inline constexpr std::int32_t ScriptItem = 2;
}  // namespace GoodsKind

struct TGoods {
  char fileName[32];
  char Name[32];
  char Icon[32];
  char Image[32];
  char Intro[128];
  char Effect[32];
  char Script[32];
  char Part[16];
  std::int32_t Kind;
  std::int32_t Cost;
  std::int32_t count;
  std::int32_t iconHandle;
  std::int32_t Life, Thew, Mana;
  std::int32_t LifeMax, ThewMax, ManaMax;
  std::int32_t Attack, Defend, Evade;
};

// Told whenever goods come into or go out of a worn entry (91..97), by
// whatever way they move: adding, swapping, releasing, clearing. The
// player books the equipment bonus on these calls.
class TGoodsWatcher {
 public:
  virtual void WornEntered(int entry) = 0;
  virtual void WornLeft(int entry) = 0;

 protected:
  constexpr TGoodsWatcher() = default;
  ~TGoodsWatcher() = default;
};

class TGoodsList {
 public:
  static constexpr int kEntries = 100;
  static constexpr int kFirstQuick = 82;
  static constexpr int kLastQuick = 84;
  static constexpr int kFirstWorn = 91;
  static constexpr int kLastWorn = 97;

  constexpr TGoodsList() = default;
  constexpr explicit TGoodsList(TGoodsWatcher* watcher) : watcher_(watcher) {}
  ~TGoodsList();
  TGoodsList(const TGoodsList&) = delete;
  TGoodsList& operator=(const TGoodsList&) = delete;

  static constexpr bool IsEntry(int entry) { return entry >= 1 && entry < kEntries; }
  static constexpr bool IsWorn(int entry) { return entry >= kFirstWorn && entry <= kLastWorn; }

  int Find(const char* fileName) const;
  int FindFree() const;
  int Add(const char* fileName);
  void Release(int entry);
  void ReleaseByName(const char* fileName);
  void Clear();
  // Refused (nothing changes) unless both entries lie in 1..99.
  void Swap(int a, int b);
  int LoadItem(int entry);
  std::int32_t GetTotalCount() const;

  TGoods& operator[](int entry) { return goods_[entry]; }
  const TGoods& operator[](int entry) const { return goods_[entry]; }

 private:
  void Zero(int entry);
  void Entered(int entry);
  void Left(int entry);

  TGoods goods_[kEntries] = {};
  TGoodsWatcher* watcher_ = nullptr;
};

// A goods or martial-art file name as the lists accept it: not empty, at
// most 31 bytes, and a name in its folder only (no "\", "/", ":" or "..").
bool IsPlainItemName(const char* name);
