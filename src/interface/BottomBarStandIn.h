// Stand-in for the bottom bar until the in-game panels are built: its quick
// keys (A S D F G cast martial-art entries 40..44, Z X C use goods entries
// 82..84; the key is not consumed) and the refresh calls the goods and
// martial-arts lists and the player make on the panels.
#pragma once

#include "engine/Message.h"

namespace BottomBarStandIn {

void OnKey(const WvMsg& message);
// The bottom bar's goods and martial-art slots and the two list panels.
void RefreshGoods();
void RefreshMagic();
// The life, stamina and inner-force bars.
void UpdateBars();

}  // namespace BottomBarStandIn
