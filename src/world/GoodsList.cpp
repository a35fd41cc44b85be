#include "world/GoodsList.h"

void TGoodsList::Clear() {}
