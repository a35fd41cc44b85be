// The martial-arts panel: the learned arts nine entries at a time, scrolled
// by a bar. An art shows only while it is active; its slot is dragged onto
// another slot here or on the bottom bar to exchange places, and rested on
// to show its tooltip. Slot k shows entry ScrollBar.Position + k.
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvDragBox.h"
#include "interface/TvImage.h"
#include "interface/TvScrollBar.h"

class GuiMagic : public GuiWindow {
 public:
  static constexpr int kSlots = 9;

  GuiMagic() = default;
  ~GuiMagic() override;

  void Init() override;
  // Slot images from the list: an active art's icon, else nothing.
  void Refresh();
  void OnMessage(const WvMsg& msg) override;

  std::int32_t EntryOf(int k) const;
  int SlotOf(std::int32_t sender) const;

  TvImage TitleImage;
  TvImage DragBox;
  TvDragBox Item[10];  // 1..9 used
  TvScrollBar ScrollBar;
};

extern GuiMagic MagicPanel;
