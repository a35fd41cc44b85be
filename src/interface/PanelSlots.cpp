#include "interface/PanelSlots.h"

#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "engine/WvTypes.h"
#include "script/Script.h"
#include "world/GoodsList.h"
#include "world/MagicList.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

constexpr PanelPlayer kDefaultPlayer{
    [] {
      const bool character = Player.slot >= 1 && Player.slot < NpcSlots::kCount;
      return character && !Player.spectator && Script.State == ScriptState::Idle ? 1 : 0;
    },
    [](int entry) { Player.UseGoods(entry); },
    [](int entry) { Player.UseMagic(entry); },
    [](int worn, int free) { Player.TakeOff(worn, free); },
    [](int a, int b) { Player.Goods.Swap(a, b); },
    [](int a, int b) { Player.Magics.Swap(a, b); },
};
constinit PanelPlayer g_player = kDefaultPlayer;

bool GoodsEntry(std::int32_t e) { return e >= 1 && e < TGoodsList::kEntries; }
bool ArtEntry(std::int32_t e) { return e >= 1 && e < TMagicList::kEntries; }

void Carry(std::int32_t icon, std::int32_t index, std::int32_t kind) {
  MouseCursor.dragIcon_ = static_cast<std::uint32_t>(icon);
  MouseCursor.dragIndex_ = index;
  MouseCursor.dragKind_ = kind;
}

}  // namespace

PanelPlayer& PanelPlayerTable() { return g_player; }
const PanelPlayer& PanelDefaultPlayer() { return kDefaultPlayer; }

namespace PanelSlots {

const TNpc* Character() {
  return Player.slot >= 1 && Player.slot < NpcSlots::kCount ? &Npc[Player.slot] : nullptr;
}

bool GoodsShown(std::int32_t entry) { return GoodsEntry(entry) && Player.Goods[entry].fileName[0] != 0; }

bool ArtShown(std::int32_t entry) { return ArtEntry(entry) && Player.Magics[entry].active != 0; }

bool IsWorn(std::int32_t entry) { return entry >= TGoodsList::kFirstWorn && entry <= TGoodsList::kLastWorn; }

std::int32_t EntryOf(std::int32_t base, int k) { return WrapAdd(base, k); }

// A slot of an entry of the list starts a drag of that entry even when it
// shows nothing (it then carries no icon); one past the end of the list
// carries nothing.
void StartGoodsDrag(std::int32_t entry, std::int32_t icon) {
  if (GoodsEntry(entry)) {
    Carry(GoodsShown(entry) ? icon : 0, entry, kGoodsKind);
  } else {
    Carry(0, 0, 0);
  }
}

void StartArtDrag(std::int32_t entry, std::int32_t icon) {
  if (ArtEntry(entry)) {
    Carry(ArtShown(entry) ? icon : 0, entry, kArtKind);
  } else {
    Carry(0, 0, 0);
  }
}

void DropGoods(std::int32_t dragged, std::int32_t target) {
  if (!GoodsEntry(dragged) || !GoodsEntry(target)) return;
  // What lands in a worn entry is equipment, or nothing.
  const bool fits =
      !IsWorn(target) || !GoodsShown(dragged) || Player.Goods[dragged].Kind == GoodsKind::Equipment;
  if (dragged != target && fits) {
    if (dragged >= TGoodsList::kFirstWorn) {
      // Entries from the first worn one on are taken off, only into an
      // empty entry; into an empty worn one the piece stays worn.
      if (!GoodsShown(target)) g_player.takeOff(dragged, target);
    } else {
      g_player.swapGoods(dragged, target);
    }
  }
  MessageQueue.Post(0, WvMsgCode::GoodsChanged, 0, 0, 0);
}

void DropArt(std::int32_t dragged, std::int32_t target) {
  if (!ArtEntry(dragged) || !ArtEntry(target)) return;
  if (dragged != target) {
    g_player.swapArts(dragged, target);
    // A cast under way pays and launches the current art when it ends: it
    // must stay the art the peers were told of.
    if (Player.Magic == dragged) {
      Player.Magic = target;
    } else if (Player.Magic == target) {
      Player.Magic = dragged;
    }
  }
  MessageQueue.Post(0, WvMsgCode::MagicChanged, 0, 0, 0);
}

void UseGoods(std::int32_t entry) {
  if (GoodsEntry(entry) && g_player.inputLive()) g_player.useGoods(entry);
}

}  // namespace PanelSlots
