// The goods panel: the local player's goods nine entries at a time, with
// their counts and the player's money, scrolled by a bar. Its slots are
// drag boxes: an entry is dragged onto another slot here or on the bottom
// bar to exchange places (or to be worn or taken off), right-clicked to be
// used, and rested on to show its tooltip. Slot k shows entry
// ScrollBar.Position + k.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvDragBox.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"
#include "interface/TvScrollBar.h"

class GuiGoods : public GuiWindow {
 public:
  static constexpr int kSlots = 9;

  GuiGoods() = default;
  ~GuiGoods() override;

  void Init() override;
  // Slot images and counts from the list, and the money figure.
  void Refresh();
  void OnMessage(const WvMsg& msg) override;

  // The entry slot k (1..9) shows.
  std::int32_t EntryOf(int k) const;
  // The slot (1..9) that sent the message, 0 for any other sender.
  int SlotOf(std::int32_t sender) const;

  TvImage TitleImage;
  TvImage DragBox;
  TvImage Gold;
  TvLabel Money;
  TvDragBox Item[10];  // 1..9 used
  TvScrollBar ScrollBar;
};

extern GuiGoods GoodsPanel;
