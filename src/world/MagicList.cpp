#include "world/MagicList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "interface/GuiBottom.h"
#include "interface/GuiMagic.h"
#include "interface/GuiMessage.h"
#include "media/ImgLib.h"
#include "world/GoodsList.h"
#include "world/ListFile.h"

namespace {

bool SameName(const char (&field)[32], const char* name) {
  return field[0] && std::strncmp(field, name, sizeof field) == 0;
}

void SectionName(int n, char (&out)[16]) { std::snprintf(out, sizeof out, "%d", n); }

}  // namespace

// The icons belong to the image library, which may already be gone when
// the program's globals are torn down: the destructor only forgets them.
TMagicList::~TMagicList() = default;

int TMagicList::Find(const char* fileName) const {
  if (!fileName || !fileName[0]) return 0;
  for (int e = 1; e < kEntries; ++e) {
    if (SameName(magic_[e].fileName, fileName)) return e;
  }
  return 0;
}

int TMagicList::FindSlot(const char* fileName) const { return Find(fileName); }

int TMagicList::FindFree() const {
  for (int e = 1; e < kEntries; ++e) {
    if (!magic_[e].fileName[0]) return e;
  }
  return 0;
}

int TMagicList::GetCount() const {
  int n = 0;
  for (int e = 1; e < kEntries; ++e) n += magic_[e].fileName[0] != 0;
  return n;
}

int TMagicList::Add(const char* fileName) {
  if (!IsPlainItemName(fileName)) return 0;
  int e = Find(fileName);
  if (!e) {
    e = FindFree();
    if (!e) return 0;
    Zero(e);
    std::memcpy(magic_[e].fileName, fileName, std::strlen(fileName) + 1);
    magic_[e].level = kMaxLevel;
    magic_[e].exp = 0;
    LoadItem(e);
  }
  Select(e, 1);
  return e;
}

void TMagicList::Delete(int entry) {
  if (!IsEntry(entry)) return;
  ImgLib.Free(magic_[entry].iconHandle);
  Zero(entry);
}

void TMagicList::Clear() {
  for (int e = 1; e < kEntries; ++e) Delete(e);
}

void TMagicList::Swap(int a, int b) {
  if (!IsEntry(a) || !IsEntry(b) || a == b) return;
  TMagic held;
  std::memcpy(&held, &magic_[a], sizeof held);
  std::memcpy(&magic_[a], &magic_[b], sizeof held);
  std::memcpy(&magic_[b], &held, sizeof held);
}

void TMagicList::Select(int& entry, int flag) {
  if (!IsEntry(entry)) return;
  if (!magic_[entry].fileName[0]) {
    // Nothing to cast: an empty entry neither takes a quick slot nor
    // counts as an active art there.
    magic_[entry].active = 0;
    return;
  }
  int free = 0;
  for (int q = kFirstQuick; q <= kLastQuick; ++q) {
    if (!magic_[q].active) {
      free = q;
      break;
    }
  }
  if (flag == 1 && free != 0 && free != entry) {
    Swap(entry, free);
    entry = free;
  }
  magic_[entry].active = flag;
  BottomPanel.RefreshMagic();
  MagicPanel.Refresh();
}

void TMagicList::SelectAll(int flag) {
  for (int e = 0; e < kEntries; ++e) {
    int selected = e;
    Select(selected, flag);
  }
}

void TMagicList::AddExp(int entry, std::int32_t n) {
  if (!IsEntry(entry)) return;
  TMagic& m = magic_[entry];
  if (!m.fileName[0] || m.level >= kMaxLevel) return;
  m.exp = WrapAdd(m.exp, n);
  if (m.exp >= m.LevelupExp) {
    m.level += 1;
    LoadItem(entry);
    MessagePanel.Show("你修炼的武功等级提升了"_gb);
  }
  MessageQueue.Post(0, WvMsgCode::MagicChanged, 0, 0, 0);
}

void TMagicList::SetLevel(int entry, std::int32_t level) {
  if (!IsEntry(entry) || level < 0 || level > kMaxLevel) return;
  TMagic& m = magic_[entry];
  m.level = level;
  LoadItem(entry);
  m.exp = WrapSub(m.LevelupExp, 1);
  MessageQueue.Post(0, WvMsgCode::MagicChanged, 0, 0, 0);
}

int TMagicList::LoadItem(int entry) {
  if (!IsEntry(entry)) return 0;
  TMagic& m = magic_[entry];
  SetDataDir("\\ini\\magic");
  TMyIniFile ini;
  // A file that holds no art reads as one that is not there, and is named.
  std::string why;
  const bool open = IsPlainItemName(m.fileName) && ini.Open(m.fileName);
  if (open && !(why = RecordRefusal(ini, "Init")).empty()) LogRefusedFile(m.fileName, why);
  if (!open || !why.empty()) {
    std::strcpy(m.Name, "名字错误"_gb);
    std::strcpy(m.Intro, "没有简介"_gb);
    return 0;
  }
  ini.ReadString("Init", "Name", "", m.Name, sizeof m.Name);
  ini.ReadString("Init", "Intro", "", m.Intro, sizeof m.Intro);
  ini.ReadString("Init", "Icon", "", m.Icon, sizeof m.Icon);
  ini.ReadString("Init", "Image", "", m.Image, sizeof m.Image);
  m.AddExp = ini.ReadInteger("Init", "AddExp", 20);
  char section[24];
  std::snprintf(section, sizeof section, "Level%d", static_cast<int>(m.level));
  m.LevelupExp = ini.ReadInteger(section, "LevelupExp", 0);
  m.ManaCost = ini.ReadInteger(section, "ManaCost", 0);
  SetDataDir("\\mpc\\magic");
  // A level gained reads the file again: the entry keeps one reference to
  // its icon, not one per level.
  const int old = m.iconHandle;
  m.iconHandle = ImgLib.Load(m.Icon);
  ImgLib.Free(old);
  return 1;
}

int TMagicList::GetIcon(const char* fileName) const {
  const int e = Find(fileName);
  return e ? magic_[e].iconHandle : 0;
}

int TMagicList::FindByIndex(int n) const {
  // Arts learned during play carry index 0, and so do empty entries: 0
  // names no art.
  if (n == 0) return 0;
  for (int e = 1; e < kEntries; ++e) {
    if (magic_[e].fileName[0] && magic_[e].netIndex == n) return e;
  }
  return 0;
}

int TMagicList::Save(const char* file) {
  TMyIniFile ini;
  if (!file || !ini.Create(file)) {
    DebugLog("TMagicList::Save() Failed !");
    return 0;
  }
  ini.WriteInteger("Head", "Count", GetCount());
  for (int e = 1; e < kEntries; ++e) {
    const TMagic& m = magic_[e];
    if (!m.fileName[0]) continue;
    char section[16];
    SectionName(e, section);
    ini.WriteString(section, "IniFile", std::string_view(m.fileName, strnlen(m.fileName, sizeof m.fileName)));
    ini.WriteInteger(section, "Level", m.level);
    ini.WriteInteger(section, "Exp", m.exp);
  }
  if (!ini.UpdateFile()) {
    DebugLog("TMagicList::Save() Failed !");
    return 0;
  }
  return 1;
}

int TMagicList::Load(const char* file, int flag) {
  Clear();
  TMyIniFile ini;
  if (!file || !ini.Open(file)) {
    DebugLog("TMagicList::Load() Failed !");
    return 0;
  }
  // One that holds nothing is a list of no arts, as ever, and is named.
  if (const char* why = ini.Blank()) LogRefusedFile(file, why);
  ini.ReadInteger("Head", "Count", 0);  // read, but the sections decide
  for (int i = 1; i < kEntries; ++i) {
    char section[16];
    SectionName(i, section);
    char name[32];
    ini.ReadString(section, "IniFile", "", name, sizeof name);
    if (!name[0] || !IsPlainItemName(name)) {
      if (!magic_[i].fileName[0]) Select(i, 0);
      continue;
    }
    // With the flag set, the first arts have moved into the quick entries;
    // an art whose own entry was taken that way takes the first free one.
    int e = magic_[i].fileName[0] ? FindFree() : i;
    if (!e) continue;
    TMagic& m = magic_[e];
    Zero(e);
    std::memcpy(m.fileName, name, sizeof name);
    m.level = std::clamp<std::int32_t>(ini.ReadInteger(section, "Level", 1), 0, kMaxLevel);
    m.exp = ini.ReadInteger(section, "Exp", 0);
    LoadItem(e);
    m.netIndex = i;
    Select(e, flag);
  }
  return 1;
}

void TMagicList::Zero(int entry) { std::memset(&magic_[entry], 0, sizeof magic_[entry]); }
