#include "world/FlySet.h"

constinit TFlySet FlySet;

void TFlySet::Update() {}
void TFlySet::Light() {}

