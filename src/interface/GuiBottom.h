// The bottom bar, always shown: seven buttons that open the other panels,
// three quick goods slots (goods entries 82..84) and five quick martial-art
// slots (art entries 40..44), and the quick keys that use them: A S D F G
// cast arts 40..44, Z X C use goods 82..84. The slots take part in drag
// and drop like those of the goods and martial-arts panels.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvButton.h"
#include "interface/TvDragBox.h"

class GuiBottom : public GuiWindow {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kGoodsSlots = 3;  // slots 1..3; 4..8 hold arts

  GuiBottom() = default;
  ~GuiBottom() override;

  void Init() override;
  void OnMessage(const WvMsg& msg) override;

  // Slots 1..3 from goods entries 82..84: icon and count.
  void RefreshGoods();
  // Slots 4..8 from art entries 40..44: the icon of an active art.
  void RefreshMagic();
  // The first of goods entries 82..84 that is empty, 0 when none.
  int FirstFreeGoodsSlot() const;
  // The first of art entries 40..44 without an active art, 0 when none.
  int FirstFreeMagicSlot() const;

  // The list entry of slot k: 81 + k for goods slots, 36 + k for art slots.
  static std::int32_t EntryOf(int k);
  int SlotOf(std::int32_t sender) const;

  TvButton BtnState;
  TvButton BtnEquip;
  TvButton BtnGoods;
  TvButton BtnMagic;
  TvButton BtnNotes;
  TvButton BtnOption;
  TvButton BtnXiuLian;
  TvDragBox Item[10];  // 1..8 used

 private:
  void QuickKey(const WvMsg& msg);
};

extern GuiBottom BottomPanel;
