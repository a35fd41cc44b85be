// What the slots of the goods, martial-arts and bottom panels do with the
// player's lists: which entry a slot shows, what a press puts on the
// cursor, and what a drop or a right click changes. The goods panel and the
// bottom bar's quick goods share one set of rules, and so do the two kinds
// of martial-art slots, so that a drag behaves alike wherever it starts or
// ends.
//
// The entry a slot shows is a layout's scroll position plus the slot's
// number, so every index is checked against its list before it is used.
#pragma once

#include <cstdint>

class TNpc;

// What the panels ask of the player. The program's own go to the local
// player and its lists; tests install recording ones.
struct PanelPlayer {
  // Whether the player's own input acts now: the player has a character,
  // is not a spectator, and no script runs.
  int (*inputLive)();
  void (*useGoods)(int entry);
  // Casts the art of an entry at once.
  void (*castArt)(int entry);
  void (*takeOff)(int wornEntry, int freeEntry);
  void (*swapGoods)(int a, int b);
  void (*swapArts)(int a, int b);
};
PanelPlayer& PanelPlayerTable();
const PanelPlayer& PanelDefaultPlayer();

namespace PanelSlots {

// The local player's character, null while the player holds none.
const TNpc* Character();

inline constexpr std::int32_t kGoodsKind = 0;
inline constexpr std::int32_t kArtKind = 1;

// A goods entry 1..99 that holds goods; an art entry 1..49 whose art is
// active (selected for use). Only these show in a slot.
bool GoodsShown(std::int32_t entry);
bool ArtShown(std::int32_t entry);
// Entries 91..97, where goods are worn.
bool IsWorn(std::int32_t entry);

// The slot's entry: base + k, with 32-bit wrap-around, since the base is a
// scroll position from a layout file.
std::int32_t EntryOf(std::int32_t base, int k);

// A press on a slot: the cursor carries the slot's entry, and its icon when
// the slot shows the entry. A slot past the end of its list carries
// nothing (index 0), so the release moves nothing.
void StartGoodsDrag(std::int32_t entry, std::int32_t icon);
void StartArtDrag(std::int32_t entry, std::int32_t icon);

// A drop of goods entry `dragged` on the slot of goods entry `target`:
// entries below 91 exchange places with the target whatever either holds
// (so an empty entry dragged onto goods moves them there); a piece of an
// entry from 91 on comes off only into an empty entry, which may be
// another worn one. Only equipment goes into a worn entry. Message 1000
// follows every drop of real entries.
void DropGoods(std::int32_t dragged, std::int32_t target);
// A drop of art entry `dragged` on the slot of art entry `target`: the two
// entries exchange places whatever they hold and the player's current art
// stays on its art; message 1001 follows.
void DropArt(std::int32_t dragged, std::int32_t target);

// A right click on a goods slot: the player uses the entry, when its own
// input would act.
void UseGoods(std::int32_t entry);

// The slot 1..count of a panel's boxes whose widget has the id; 0 when none.
template <class Box, int N>
int SlotOfId(const Box (&boxes)[N], int count, std::int32_t id) {
  for (int k = 1; k <= count && k < N; ++k) {
    if (boxes[k].Id == id) return k;
  }
  return 0;
}

}  // namespace PanelSlots
