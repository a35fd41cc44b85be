/*
 * Turns key-down messages for eight letter keys directly into uses of fixed entries in the
 * player's lists, and gives the panel refresh calls empty bodies so that their callers need no
 * panels.
 */
#include "interface/BottomBarStandIn.h"

#include "engine/DInput.h"
#include "world/Player.h"

namespace BottomBarStandIn {

void OnKey(const WvMsg& message) {
  if (message.code != WvMsgCode::KeyDown) return;
  // Only the key is looked at, not p2.
  switch (message.p1) {
    case DIKey::A: Player.UseMagic(40); break;
    case DIKey::S: Player.UseMagic(41); break;
    case DIKey::D: Player.UseMagic(42); break;
    case DIKey::F: Player.UseMagic(43); break;
    case DIKey::G: Player.UseMagic(44); break;
    case DIKey::Z: Player.UseGoods(82); break;
    case DIKey::X: Player.UseGoods(83); break;
    case DIKey::C: Player.UseGoods(84); break;
    default: break;
  }
}

// Nothing shows the lists yet.
void RefreshGoods() {}
void RefreshMagic() {}
void UpdateBars() {}

}  // namespace BottomBarStandIn
