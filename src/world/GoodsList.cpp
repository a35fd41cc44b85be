// Stand-in bodies until the goods list is built.
#include "world/GoodsList.h"

#include <cstring>

TGoodsList::~TGoodsList() = default;
int TGoodsList::Find(const char*) const { return 0; }
int TGoodsList::FindFree() const { return 0; }
int TGoodsList::Add(const char*) { return 0; }
void TGoodsList::Release(int) {}
void TGoodsList::ReleaseByName(const char*) {}
void TGoodsList::Clear() { std::memset(goods_, 0, sizeof goods_); }
void TGoodsList::Swap(int, int) {}
int TGoodsList::LoadItem(int) { return 0; }
std::int32_t TGoodsList::GetTotalCount() const { return 0; }
