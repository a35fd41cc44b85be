/*
 * Keeps a fixed table of item stacks, where an empty fileName marks a free entry and index 0 means
 * "none". Add raises an existing stack or fills a new entry from its INI through LoadItem; Release
 * and Clear empty entries, and Swap exchanges them whole. The icon handle must be freed before an
 * entry is zeroed, or it is lost. The watcher hears Left while the old goods are still in a worn
 * entry and Entered once the new ones are complete.
 */
#include "world/GoodsList.h"

#include <cstring>
#include <string_view>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvTypes.h"
#include "interface/GuiBottom.h"
#include "interface/GuiGoods.h"
#include "media/ImgLib.h"

namespace {

bool SameName(const char (&field)[32], const char* name) {
  // The length test refuses names of 32 bytes or more, which strncmp would compare only in part.
  return field[0] && std::strncmp(field, name, sizeof field) == 0 && std::strlen(name) < sizeof field;
}

}  // namespace

bool IsPlainItemName(const char* name) {
  if (!name || !name[0]) return false;
  // Looks at no more than 32 bytes, enough to tell that a name is too long.
  const std::string_view n(name, strnlen(name, 32));
  if (n.size() > 31) return false;
  return n.find_first_of("\\/:") == std::string_view::npos && n.find("..") == std::string_view::npos;
}

// The icons belong to the image library, which may already be gone when
// the program's globals are torn down: the destructor only forgets them.
TGoodsList::~TGoodsList() = default;

int TGoodsList::Find(const char* fileName) const {
  if (!fileName || !fileName[0]) return 0;
  for (int e = 1; e < kEntries; ++e) {
    if (SameName(goods_[e].fileName, fileName)) return e;
  }
  return 0;
}

int TGoodsList::FindFree() const {
  // Quick entries are filled first, then the lowest free index.
  for (int e = kFirstQuick; e <= kLastQuick; ++e) {
    if (!goods_[e].fileName[0]) return e;
  }
  for (int e = 1; e < kEntries; ++e) {
    if (!goods_[e].fileName[0]) return e;
  }
  return 0;
}

int TGoodsList::Add(const char* fileName) {
  if (!IsPlainItemName(fileName)) return 0;
  int e = Find(fileName);
  if (e) {
    // The watcher is not told: the goods were already in the entry and only the count changes.
    goods_[e].count = WrapAdd(goods_[e].count, 1);
  } else {
    e = FindFree();
    if (!e) return 0;
    Zero(e);
    std::memcpy(goods_[e].fileName, fileName, std::strlen(fileName) + 1);
    goods_[e].count = 1;
    // Loaded before Entered, so the watcher finds the values filled in. A failed load still keeps
    // the entry, with substitute texts.
    LoadItem(e);
    Entered(e);
  }
  BottomPanel.RefreshGoods();
  GoodsPanel.Refresh();
  return e;
}

void TGoodsList::Release(int entry) {
  if (!IsEntry(entry)) return;
  TGoods& g = goods_[entry];
  g.count = WrapSub(g.count, 1);
  // A stack of 3 drops to 2 and stays; one of 1 drops to 0 and is emptied.
  if (g.count >= 1) return;
  if (g.fileName[0]) Left(entry);
  ImgLib.Free(g.iconHandle);
  Zero(entry);
}

void TGoodsList::ReleaseByName(const char* fileName) {
  if (const int e = Find(fileName)) Release(e);
}

void TGoodsList::Clear() {
  for (int e = 1; e < kEntries; ++e) {
    if (goods_[e].fileName[0]) Left(e);
    ImgLib.Free(goods_[e].iconHandle);
    Zero(e);
  }
}

void TGoodsList::Swap(int a, int b) {
  if (!IsEntry(a) || !IsEntry(b) || a == b) return;
  // Both are reported out before the bytes move and in again afterwards. Swapping 5 with 93
  // reaches the watcher for 93 only. Icon handles travel with the bytes, so no reference changes.
  if (goods_[a].fileName[0]) Left(a);
  if (goods_[b].fileName[0]) Left(b);
  TGoods held;
  std::memcpy(&held, &goods_[a], sizeof held);
  std::memcpy(&goods_[a], &goods_[b], sizeof held);
  std::memcpy(&goods_[b], &held, sizeof held);
  if (goods_[a].fileName[0]) Entered(a);
  if (goods_[b].fileName[0]) Entered(b);
}

int TGoodsList::LoadItem(int entry) {
  if (!IsEntry(entry)) return 0;
  TGoods& g = goods_[entry];
  // The data directory is set for the INI here and changed again for the icon below; it is not
  // restored on return.
  SetDataDir("\\ini\\goods");
  TMyIniFile ini;
  if (!IsPlainItemName(g.fileName) || !ini.Open(g.fileName)) {
    std::strcpy(g.Name, "名字错误"_gb);
    std::strcpy(g.Intro, "没有简介"_gb);
    return 0;
  }
  const char* const s = "Init";
  ini.ReadString(s, "Name", "", g.Name, sizeof g.Name);
  ini.ReadString(s, "Icon", "", g.Icon, sizeof g.Icon);
  ini.ReadString(s, "Image", "", g.Image, sizeof g.Image);
  ini.ReadString(s, "Intro", "", g.Intro, sizeof g.Intro);
  ini.ReadString(s, "Effect", "", g.Effect, sizeof g.Effect);
  ini.ReadString(s, "Script", "", g.Script, sizeof g.Script);
  ini.ReadString(s, "Part", "", g.Part, sizeof g.Part);
  g.Kind = ini.ReadInteger(s, "Kind", 0);
  g.Cost = ini.ReadInteger(s, "Cost", 0);
  g.Life = ini.ReadInteger(s, "Life", 0);
  g.Thew = ini.ReadInteger(s, "Thew", 0);
  g.Mana = ini.ReadInteger(s, "Mana", 0);
  g.LifeMax = ini.ReadInteger(s, "LifeMax", 0);
  g.ThewMax = ini.ReadInteger(s, "ThewMax", 0);
  g.ManaMax = ini.ReadInteger(s, "ManaMax", 0);
  g.Attack = ini.ReadInteger(s, "Attack", 0);
  g.Defend = ini.ReadInteger(s, "Defend", 0);
  g.Evade = ini.ReadInteger(s, "Evade", 0);
  SetDataDir("\\mpc\\goods");
  // A reload keeps one reference to the icon, not two.
  const int old = g.iconHandle;
  // Loading before freeing keeps an unchanged icon referenced throughout.
  g.iconHandle = ImgLib.Load(g.Icon);
  ImgLib.Free(old);
  return 1;
}

// Adds up the counts, not the entries: stacks of 3 and 1 give 4.
std::int32_t TGoodsList::GetTotalCount() const {
  std::int32_t total = 0;
  for (int e = 1; e < kEntries; ++e) {
    if (goods_[e].fileName[0]) total = WrapAdd(total, goods_[e].count);
  }
  return total;
}

void TGoodsList::Zero(int entry) { std::memset(&goods_[entry], 0, sizeof goods_[entry]); }

void TGoodsList::Entered(int entry) {
  if (watcher_ && IsWorn(entry)) watcher_->WornEntered(entry);
}

void TGoodsList::Left(int entry) {
  if (watcher_ && IsWorn(entry)) watcher_->WornLeft(entry);
}
