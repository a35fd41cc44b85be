#include "world/SnapShot.h"

constinit TSnapShot SnapShot;

void TSnapShot::Snap() {}
void TSnapShot::SnapMap() {}
