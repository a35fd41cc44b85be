// Stand-in bodies until the missiles are built: nothing flies.
#include "world/Fly.h"

constinit TFly Fly[kFlyCount];

int TFly::Start(int, TFlyDrs*, std::int32_t, int, int, int, int) { return 0; }
int TFly::StartAt(int, TFlyDrs*, std::int32_t, int, int, int) { return 0; }
void TFly::Update() {}
void TFly::Draw() {}
void TFly::Stop() { active = 0; }
