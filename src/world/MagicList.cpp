// Stand-in bodies until the martial-arts list is built.
#include "world/MagicList.h"

#include <cstring>

TMagicList::~TMagicList() = default;
int TMagicList::Find(const char*) const { return 0; }
int TMagicList::FindSlot(const char*) const { return 0; }
int TMagicList::FindFree() const { return 0; }
int TMagicList::GetCount() const { return 0; }
int TMagicList::Add(const char*) { return 0; }
void TMagicList::Delete(int) {}
void TMagicList::Clear() { std::memset(magic_, 0, sizeof magic_); }
void TMagicList::Swap(int, int) {}
void TMagicList::Select(int&, int) {}
void TMagicList::SelectAll(int) {}
void TMagicList::AddExp(int, std::int32_t) {}
void TMagicList::SetLevel(int, std::int32_t) {}
int TMagicList::LoadItem(int) { return 0; }
int TMagicList::GetIcon(const char*) const { return 0; }
int TMagicList::FindByIndex(int) const { return 0; }
int TMagicList::Save(const char*) { return 0; }
int TMagicList::Load(const char*, int) { return 0; }
