// Stand-in bodies until the missile kinds are built: no kind ever loads.
#include "world/FlyDrs.h"

constinit TFlyList FlyList;

int TFlyDrs::Load(const char*, int) {
  failed = 1;
  return 0;
}
void TFlyDrs::Free() {}
void TFlyDrs::DrawFrame(int, int, int, int) {}
void TFlyDrs::PlaySound(int, int, int, int) {}

TFlyList::~TFlyList() { Clear(); }
TFlyDrs* TFlyList::Get(const char*, int) { return nullptr; }
void TFlyList::Clear() {
  for (int i = 0; i < count_; ++i) {
    delete records_[i];
    records_[i] = nullptr;
  }
  count_ = 0;
}
