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

class TGoodsList {
 public:
  static constexpr int kEntries = 100;
  static constexpr int kFirstQuick = 82;
  static constexpr int kLastQuick = 84;
  static constexpr int kFirstWorn = 91;
  static constexpr int kLastWorn = 97;

  constexpr TGoodsList() = default;
  ~TGoodsList();
  TGoodsList(const TGoodsList&) = delete;
  TGoodsList& operator=(const TGoodsList&) = delete;

  int Find(const char* fileName) const;
  int FindFree() const;
  int Add(const char* fileName);
  void Release(int entry);
  void ReleaseByName(const char* fileName);
  void Clear();
  void Swap(int a, int b);
  int LoadItem(int entry);
  std::int32_t GetTotalCount() const;

  TGoods& operator[](int entry) { return goods_[entry]; }
  const TGoods& operator[](int entry) const { return goods_[entry]; }

 private:
  TGoods goods_[kEntries] = {};
};
